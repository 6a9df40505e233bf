#pragma once
// What the analytics tests share: device facts and network status answered
// through the bridge's test peer, and a writable folder of their own.

#include "device/KZDevice.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "support/TempDir.h"

#include <string>

namespace insightstest {

constexpr float kFrame = 1.0f / 60.0f;

inline void answerDevice(const std::string& deviceIdentifier, bool jailbroken = false)
{
    kz::KZDevice::sharedDevice();
    pf::test::BridgePeer::shared()->reply(kz::KZDevice::kUpdateCallback,
                                          "{\"deviceIdentifier\":\"" + deviceIdentifier +
                                              "\",\"isJailbroken\":" + (jailbroken ? "true" : "false") + "}");
    pf::test::step(kFrame);
}

inline void answerNetwork(bool connected)
{
    kz::KZNetworkManager::sharedManager();
    pf::test::BridgePeer::shared()->reply(kz::KZNetworkManager::kUpdateCallback,
                                          std::string("{\"isConnectedToNetwork\":") + (connected ? "true" : "false") +
                                              "}");
    pf::test::step(kFrame);
}

// The writable folder points at a fresh temporary one for the test's length.
class WritableFolder {
public:
    WritableFolder() { pf::FileUtils::shared()->setWritablePath(m_dir.slashPath()); }
    std::string file(const std::string& name) const { return m_dir.file(name); }
    std::string slashPath() const { return m_dir.slashPath(); }

private:
    bimtest::TempDir m_dir;
};

} // namespace insightstest
