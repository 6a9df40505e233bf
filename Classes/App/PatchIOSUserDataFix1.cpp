/*
 * Brings a save left in the old writable folder into the new one, by a plain copy when the new
 * folder has none and by a merge when it has. patch() drives the sequence and deletes the old file
 * only after the copy or the merged save has succeeded. For a merge, fixDocument() loads both
 * saves into members, copies the new one to m_fixedDocument and corrects its user data, which
 * saveFixedDocument() then writes. The merge steps read the loaded members, so they give
 * meaningful results only after both loads.
 */
#include "App/PatchIOSUserDataFix1.h"

#include "App/BGameSaveDocument.h"
#include "KZSecureJSONDocument.h"
#include "KZFormat.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Application.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

const char* const kUserData = "userData";

// Saves from the other build may hold any kind under these keys; a member
// that is not a number counts as 0 rather than stopping the repair.
long long numberOf(const Json::Value& document, const char* key)
{
    if (!document.isObject()) return 0;
    // Indexing through a const reference gives null for a missing key and does not insert it, so
    // reading leaves the document unchanged.
    const Json::Value& userData = document[kUserData];
    if (!userData.isObject()) return 0;
    const Json::Value& value = userData[key];
    // The integer forms are tried first, so large whole numbers stay exact; a real loses its
    // fraction, 12.9 counting as 12.
    if (value.isInt64()) return value.asInt64();
    if (value.isUInt64()) return static_cast<long long>(value.asUInt64());
    if (value.isDouble()) return static_cast<long long>(value.asDouble());
    return 0;
}

// Unlike numberOf(), this repairs as it goes: a document or user data of another kind is replaced
// by an empty object, so the caller can write members into the result.
Json::Value& userDataOf(Json::Value& document)
{
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    Json::Value& userData = document[kUserData];
    if (!userData.isObject()) userData = Json::Value(Json::objectValue);
    return userData;
}

} // namespace

PatchIOSUserDataFix1::PatchIOSUserDataFix1()
    : m_oldPath(pf::FileUtils::shared()->getOldWritablePath() + BGameSaveDocument::kDataDocumentFilename),
      m_newPath(pf::FileUtils::shared()->getWritablePath() + BGameSaveDocument::kDataDocumentFilename)
{
}

void PatchIOSUserDataFix1::patch()
{
    if (!isPlatformIOS()) return;
    if (!isSaveDataAvailableInOldFolder()) return;

    bool reachedNewFolder = false;
    // The short circuit means that a failed load writes nothing and leaves both files as they
    // were.
    if (isSaveDataAvailableInNewFolder())
        reachedNewFolder = fixDocument() && saveFixedDocument();
    else
        reachedNewFolder = copySaveDataDocumentFromOldToNewFolder();

    // A failed fix or copy keeps the old file, so a later launch can try again.
    if (reachedNewFolder) removeOldDocument();
}

// Without an application object the platform is unknown and counts as not iOS, so patch() does
// nothing.
bool PatchIOSUserDataFix1::isPlatformIOS() const
{
    pf::Application* application = pf::Application::sharedApplication();
    if (!application) return false;
    pf::TargetPlatform platform = application->getTargetPlatform();
    return platform == pf::kTargetIphone || platform == pf::kTargetIpad;
}

// Existence is tested by opening for reading, so a file that is there but cannot be opened counts
// as missing.
bool PatchIOSUserDataFix1::fileExistAtPath(const std::string& path) const
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

bool PatchIOSUserDataFix1::isSaveDataAvailableInOldFolder() const
{
    return fileExistAtPath(m_oldPath);
}

bool PatchIOSUserDataFix1::isSaveDataAvailableInNewFolder() const
{
    return fileExistAtPath(m_newPath);
}

bool PatchIOSUserDataFix1::copySaveDataDocumentFromOldToNewFolder()
{
    std::ifstream source(m_oldPath, std::ios::binary);
    if (!source.is_open()) {
        kz::log("Save repair: cannot read %s", m_oldPath.c_str());
        return false;
    }
    // The source is read in full before the target is opened, because opening with trunc empties
    // the target at once.
    std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    if (source.bad()) {
        kz::log("Save repair: cannot read %s", m_oldPath.c_str());
        return false;
    }
    std::ofstream target(m_newPath, std::ios::binary | std::ios::trunc);
    if (!target.is_open()) {
        kz::log("Save repair: cannot write %s", m_newPath.c_str());
        return false;
    }
    target.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a failure such as a full disk may show only now; the
    // stream is therefore tested after the close.
    target.close();
    if (target.fail()) {
        kz::log("Save repair: cannot write %s", m_newPath.c_str());
        return false;
    }
    return true;
}

void PatchIOSUserDataFix1::removeOldDocument()
{
    std::remove(m_oldPath.c_str());
}

bool PatchIOSUserDataFix1::loadDocument(const std::string& folder, Json::Value& out)
{
    kz::KZSecureJSONDocument document(BGameSaveDocument::kDataDocumentFilename, folder,
                                      BGameSaveDocument::kDataDocumentHashkey);
    // The signed reader takes a file of unreadable text as an empty document;
    // here that is a failed load, so a broken file never becomes a merge base.
    if (!document.load() || !document.getDocument().isObject()) {
        kz::log("Save repair: no readable save in %s", folder.c_str());
        return false;
    }
    out = document.getDocument();
    return true;
}

bool PatchIOSUserDataFix1::fixDocument()
{
    if (!loadDocument(pf::FileUtils::shared()->getOldWritablePath(), m_oldDocument)) return false;
    if (!loadDocument(pf::FileUtils::shared()->getWritablePath(), m_newDocument)) return false;

    // Starting from the whole new save keeps everything outside the user data as the new save has
    // it, even when the old user data becomes the base.
    m_fixedDocument = m_newDocument;
    if (isNewSaveDataBroken()) {
        if (compareAccumulatedDistances()) {
            useOldUserDataAsBase();
            fixVirtualGoods(false);
        } else {
            fixVirtualGoods(true);
        }
    }
    // Done for unbroken saves too, where it is the only change taken from the old save. It must
    // follow the choice of base, since replacing the user data would overwrite the distance
    // written here.
    chooseBestMaxDistance();
    return true;
}

// The old save's total distance is rebuilt as average times number of plays. With an average of
// 300 over 20 plays the old total is 6000: a new total of 4500 answers true and makes the old user
// data the base, while exactly 6000 answers false.
bool PatchIOSUserDataFix1::compareAccumulatedDistances() const
{
    return numberOf(m_newDocument, "accumulatedDistance") <
           numberOf(m_oldDocument, "avgDistance") * numberOf(m_oldDocument, "nbPlay");
}

void PatchIOSUserDataFix1::useOldUserDataAsBase()
{
    // Only the fixed document changes; m_newDocument keeps its counters, which fixVirtualGoods()
    // still needs afterwards.
    userDataOf(m_fixedDocument) = userDataOf(m_oldDocument);
}

void PatchIOSUserDataFix1::chooseBestMaxDistance()
{
    long long oldMax = numberOf(m_oldDocument, "maxDistance");
    long long newMax = numberOf(m_newDocument, "maxDistance");
    userDataOf(m_fixedDocument)["maxDistance"] = static_cast<Json::Int64>(oldMax > newMax ? oldMax : newMax);
}

// Two saves count as one history when their firstTimeSave values are equal. Missing on both sides
// compares null with null and passes as unbroken; missing on one side alone counts as broken.
bool PatchIOSUserDataFix1::isNewSaveDataBroken() const
{
    const Json::Value& oldUserData = m_oldDocument.isObject() ? m_oldDocument[kUserData] : Json::Value::nullSingleton();
    const Json::Value& newUserData = m_newDocument.isObject() ? m_newDocument[kUserData] : Json::Value::nullSingleton();
    const Json::Value& oldFirst = oldUserData.isObject() ? oldUserData["firstTimeSave"] : Json::Value::nullSingleton();
    const Json::Value& newFirst = newUserData.isObject() ? newUserData["firstTimeSave"] : Json::Value::nullSingleton();
    return !(oldFirst == newFirst);
}

// The balance is the old save's coins or bones plus what the new save earned, less what the new
// save spent when its data is the base. With 500 old coins, 200 earned and 150 spent, that gives
// 550 on the new base and 700 on the old one.
void PatchIOSUserDataFix1::fixVirtualGoods(bool newDataIsBase)
{
    long long coins = numberOf(m_oldDocument, "coinCount") + numberOf(m_newDocument, "accumulatedCoinsEarned");
    long long bones = numberOf(m_oldDocument, "boneCount") + numberOf(m_newDocument, "accumulatedBonesEarned");
    if (newDataIsBase) {
        coins -= numberOf(m_newDocument, "accumulatedCoinsSpent");
        bones -= numberOf(m_newDocument, "accumulatedBonesSpent");
    }
    Json::Value& userData = userDataOf(m_fixedDocument);
    userData["coinCount"] = static_cast<Json::Int64>(coins);
    userData["boneCount"] = static_cast<Json::Int64>(bones);
}

bool PatchIOSUserDataFix1::saveFixedDocument()
{
    kz::KZSecureJSONDocument document(BGameSaveDocument::kDataDocumentFilename,
                                      pf::FileUtils::shared()->getWritablePath(),
                                      BGameSaveDocument::kDataDocumentHashkey);
    document.setDocument(m_fixedDocument);
    // patch() relies on this result to decide whether the old file may be deleted.
    return document.save();
}
