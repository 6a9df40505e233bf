/*
 * Keeps a player's save as typed fields beside a free-form JSON tree and moves values between the
 * two. Loading copies the root members it recognises into the fields and then publishes the
 * identity ones to KZSharedInfos; saving stamps the time, writes the fields back over the root and
 * leaves the file work to the base class. The fields are the master copy between those calls, so a
 * setter's change reaches the JSON only at the next save.
 */
#include "KZCloudUserDataDocument.h"

#include "KZConsistency.h"
#include "KZFormat.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "initializer/KZSharedInfos.h"
#include "pf/platform/FileUtils.h"
#include "pf/system/Clock.h"

#include <cstdint>

namespace kz {

// These names are the file format. Renaming one makes the member in existing saves look missing,
// so its field keeps the default.
const char* const KZCloudUserDataDocument::kVersionKey = "cloudVersion";
const char* const KZCloudUserDataDocument::kUniqueIDKey = "cloudUniqueID";
const char* const KZCloudUserDataDocument::kNIDKey = "NID";
const char* const KZCloudUserDataDocument::kAUIDKey = "AUID";
const char* const KZCloudUserDataDocument::kDeviceKey = "device";
const char* const KZCloudUserDataDocument::kUserNameKey = "userName";
// Sits inside "userData", while the other member names are looked up at the root.
const char* const KZCloudUserDataDocument::kTimestampKey = "timestamp";
const char* const KZCloudUserDataDocument::kPreviousFBIDKey = "previousFBID";
const char* const KZCloudUserDataDocument::kPreviousDeviceKey = "previousDevice";
const char* const KZCloudUserDataDocument::kUserDataKey = "userData";
const char* const KZCloudUserDataDocument::kDefaultUserDataDocumentFileName = "KZCloudUserDataDocument";
// Tamper evidence for casual editing, not a secret.
const char* const KZCloudUserDataDocument::kDefaultUserDataDocumentFileKey = "418093275";

namespace {

// Members of another kind than the one written are left alone, with a line
// naming the file: the file is the player's and may have been edited.
void ignored(const std::string& path, const char* key)
{
    log("KZCloudUserDataDocument: %s: \"%s\" is of the wrong kind, ignored", path.c_str(), key);
}

// Missing and null members pass silently and leave the field as it was: 7 is stored, "7" is logged
// and ignored. The root must be an object, since JsonCpp does not allow a member lookup by name on
// an array or a number.
void readInt(const Json::Value& root, const char* key, int& field, const std::string& path)
{
    const Json::Value& value = root[key];
    if (value.isInt())
        field = value.asInt();
    else if (!value.isNull())
        ignored(path, key);
}

void readText(const Json::Value& root, const char* key, std::string& field, const std::string& path)
{
    const Json::Value& value = root[key];
    if (value.isString())
        field = value.asString();
    else if (!value.isNull())
        ignored(path, key);
}

} // namespace

KZCloudUserDataDocument::KZCloudUserDataDocument(const std::string& fileName, const std::string& fileKey)
    : KZSecureJSONDocument(fileName, pf::FileUtils::shared()->getWritablePath(), fileKey)
{
    KZ_CONSISTENCY_CHECK(KZInitializer::getIsFrameworkInitialized(), "Framework does not seems to be initialized");
    // A default that stands until load finds a text NID in the file.
    nid = KZDevice::getDeviceIdentifier();
}

KZCloudUserDataDocument::~KZCloudUserDataDocument() = default;

Json::Value& KZCloudUserDataDocument::userData()
{
    Json::Value& root = getDocument();
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    Json::Value& data = root[kUserDataKey];
    // Only a member of another kind is replaced; an existing object keeps its owner's data.
    if (!data.isObject()) data = Json::Value(Json::objectValue);
    return data;
}

bool KZCloudUserDataDocument::load()
{
    if (!KZSecureJSONDocument::load()) {
        Json::Value& root = getDocument();
        if (!root.isObject()) root = Json::Value(Json::objectValue);
        // Replaced even when an object is already there, unlike in userData(), so nothing of an
        // earlier document remains under this key.
        root[kUserDataKey] = Json::Value(Json::objectValue);
        setSharedInfos();
        return false;
    }
    const Json::Value& root = getDocument();
    if (root.isObject()) {
        const std::string& path = getFilePath();
        readInt(root, kVersionKey, cloudVersion, path);
        readInt(root, kUniqueIDKey, cloudUniqueID, path);
        readText(root, kNIDKey, nid, path);
        readText(root, kAUIDKey, auid, path);
        readText(root, kDeviceKey, device, path);
        readText(root, kUserNameKey, userName, path);
        readText(root, kPreviousFBIDKey, previousFBID, path);
        readText(root, kPreviousDeviceKey, previousDevice, path);
        const Json::Value& data = root[kUserDataKey];
        if (data.isObject() && data[kTimestampKey].isUInt64())
            lastSaveTimestamp = static_cast<int>(data[kTimestampKey].asUInt64());
        else if (data.isObject() && !data[kTimestampKey].isNull())
            ignored(path, kTimestampKey);
    } else {
        log("KZCloudUserDataDocument: %s holds no document, the defaults stand", getFilePath().c_str());
    }
    setSharedInfos();
    return true;
}

bool KZCloudUserDataDocument::save()
{
    return save(true);
}

bool KZCloudUserDataDocument::save(bool increaseVersion)
{
    lastSaveTimestamp = static_cast<int>(pf::sys::time(nullptr));
    // Going through a 32-bit unsigned value keeps the number non-negative, which load's isUInt64
    // test requires: an int of -2147483648 is written as 2147483648, not as a huge 64-bit number.
    // userData() also turns the root into an object, which the member writes below depend on.
    userData()[kTimestampKey] = Json::Value(static_cast<Json::UInt64>(static_cast<std::uint32_t>(lastSaveTimestamp)));
    // Raised before the fields are written, so the file carries the new number: version 4 is saved
    // as 5, or as 4 with false.
    if (increaseVersion) ++cloudVersion;

    Json::Value& root = getDocument();
    root[kVersionKey] = cloudVersion;
    root[kUniqueIDKey] = cloudUniqueID;
    root[kNIDKey] = nid;
    root[kAUIDKey] = auid;
    root[kDeviceKey] = device;
    root[kUserNameKey] = userName;
    root[kPreviousFBIDKey] = previousFBID;
    root[kPreviousDeviceKey] = previousDevice;
    // Qualified, because a plain save() would come back to this class and recurse.
    return KZSecureJSONDocument::save();
}

int KZCloudUserDataDocument::getCloudVersion() const
{
    return cloudVersion;
}

void KZCloudUserDataDocument::setCloudVersion(int version)
{
    cloudVersion = version;
}

int KZCloudUserDataDocument::getCloudUniqueID() const
{
    return cloudUniqueID;
}

void KZCloudUserDataDocument::setCloudUniqueID(int uniqueID)
{
    cloudUniqueID = uniqueID;
}

const std::string& KZCloudUserDataDocument::getNID() const
{
    return nid;
}

void KZCloudUserDataDocument::setNID(const std::string& value)
{
    nid = value;
}

const std::string& KZCloudUserDataDocument::getAUID() const
{
    return auid;
}

void KZCloudUserDataDocument::setAUID(const std::string& value)
{
    auid = value;
}

const std::string& KZCloudUserDataDocument::getDevice() const
{
    return device;
}

void KZCloudUserDataDocument::setDevice(const std::string& value)
{
    device = value;
}

const std::string& KZCloudUserDataDocument::getUserName() const
{
    return userName;
}

void KZCloudUserDataDocument::setUserName(const std::string& value)
{
    userName = value;
}

int KZCloudUserDataDocument::getLastSaveTimestamp() const
{
    return lastSaveTimestamp;
}

const std::string& KZCloudUserDataDocument::getPreviousFBID() const
{
    return previousFBID;
}

void KZCloudUserDataDocument::setPreviousFBID(const std::string& value)
{
    previousFBID = value;
}

const std::string& KZCloudUserDataDocument::getPreviousDevice() const
{
    return previousDevice;
}

void KZCloudUserDataDocument::setPreviousDevice(const std::string& value)
{
    previousDevice = value;
}

// load() calls this itself, but the setters do not, so a new identity reaches KZSharedInfos only
// after a further call.
void KZCloudUserDataDocument::setSharedInfos()
{
    KZSharedInfos::setNID(nid);
    KZSharedInfos::setAUID(auid);
    KZSharedInfos::setDevice(device);
    KZSharedInfos::setPreviousFBID(previousFBID);
    KZSharedInfos::setPreviousDevice(previousDevice);
}

} // namespace kz
