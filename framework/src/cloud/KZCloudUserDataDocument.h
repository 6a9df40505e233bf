#pragma once
// The save document the cloud client keeps in step with the web service: a
// signed document whose "userData" belongs to its owner, with the cloud
// version and unique id of the save and the player's identity beside it.
// Loading it refreshes the process-wide identity.

#include "KZSecureJSONDocument.h"

#include <string>

namespace kz {

class KZCloudUserDataDocument : public KZSecureJSONDocument {
public:
    static const char* const kVersionKey;
    static const char* const kUniqueIDKey;
    static const char* const kNIDKey;
    static const char* const kAUIDKey;
    static const char* const kDeviceKey;
    static const char* const kUserNameKey;
    static const char* const kTimestampKey;
    static const char* const kPreviousFBIDKey;
    static const char* const kPreviousDeviceKey;
    static const char* const kUserDataKey;
    static const char* const kDefaultUserDataDocumentFileName;
    static const char* const kDefaultUserDataDocumentFileKey;

    // Needs the framework started (device facts give the default NID).
    KZCloudUserDataDocument(const std::string& fileName, const std::string& fileKey);
    ~KZCloudUserDataDocument() override;

    // True when the file was read; false leaves an empty "userData" and the
    // defaults, shared all the same.
    bool load() override;
    // A local save: raises the cloud version.
    bool save() override;
    // False when storing what the service sent, so it is not a new version.
    virtual bool save(bool increaseVersion);

    virtual int getCloudVersion() const;
    virtual void setCloudVersion(int version);
    virtual int getCloudUniqueID() const;
    virtual void setCloudUniqueID(int uniqueID);
    virtual const std::string& getNID() const;
    virtual void setNID(const std::string& nid);
    virtual const std::string& getAUID() const;
    virtual void setAUID(const std::string& auid);
    virtual const std::string& getDevice() const;
    virtual void setDevice(const std::string& device);
    virtual const std::string& getUserName() const;
    virtual void setUserName(const std::string& userName);
    virtual int getLastSaveTimestamp() const;
    virtual const std::string& getPreviousFBID() const;
    virtual void setPreviousFBID(const std::string& previousFBID);
    virtual const std::string& getPreviousDevice() const;
    virtual void setPreviousDevice(const std::string& previousDevice);

    // NID, AUID, device and the previous identity into KZSharedInfos.
    void setSharedInfos();

private:
    // The root and its "userData" as objects, whatever the file held.
    Json::Value& userData();

    int cloudVersion = 0;
    int cloudUniqueID = 0;
    std::string nid;
    std::string auid;
    std::string device = "android";
    std::string userName;
    int lastSaveTimestamp = 0;
    std::string previousFBID;
    std::string previousDevice;
};

} // namespace kz
