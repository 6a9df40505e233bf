#pragma once
// The player's process-wide identity as the maker's web service knows it, so
// connectors read it without going through the cloud client. Written by the
// cloud user-data document and the cloud connector only.

#include <string>

namespace kz {

class KZSharedInfos {
public:
    // The user id the web service gave this player.
    static const std::string& getAUID() { return s_AUID; }
    static void setAUID(const std::string& auid);
    // The social-network id when logged in, else the device identifier.
    static const std::string& getNID() { return s_NID; }
    static void setNID(const std::string& nid);
    // The kind of that identity: "facebook" or "android".
    static const std::string& getDevice() { return s_Device; }
    static void setDevice(const std::string& device);
    // The social-network id and identity kind the last identity change replaced.
    static const std::string& getPreviousFBID() { return s_PreviousFBID; }
    static void setPreviousFBID(const std::string& previousFBID);
    static const std::string& getPreviousDevice() { return s_PreviousDevice; }
    static void setPreviousDevice(const std::string& previousDevice);

private:
    KZSharedInfos() = delete;
    // The identity lives as long as the process; tests start each case empty.
    static void registerTestReset();

    static std::string s_AUID;
    static std::string s_NID;
    static std::string s_Device;
    static std::string s_PreviousFBID;
    static std::string s_PreviousDevice;
};

} // namespace kz
