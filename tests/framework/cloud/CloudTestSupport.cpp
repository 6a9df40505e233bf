/*
 * Stands in for the Java side by sending its replies through the bridge peer, then steps frames so
 * that the framework acts on them.
 */
#include "CloudTestSupport.h"

#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

namespace cloudtest {

void startFramework(const std::string& deviceIdentifier, bool connected)
{
    kz::KZInitializer::initialize();
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    // The identifier is pasted into the JSON as it is, so it must not contain quotes or
    // backslashes.
    peer->reply(kz::KZDevice::kUpdateCallback,
                R"({"deviceIdentifier":")" + deviceIdentifier + R"(","isJailbroken":false})");
    reportNetwork(connected);
    // On failure this returns from startFramework only; the calling test carries on, marked as
    // failed.
    ASSERT_TRUE(pf::test::runUntil([] { return kz::KZInitializer::getIsFrameworkInitialized(); }, 10, kFrame));
}

void reportNetwork(bool connected)
{
    pf::test::BridgePeer::shared()->reply(kz::KZNetworkManager::kUpdateCallback,
                                          connected ? R"({"isConnectedToNetwork":true})"
                                                    : R"({"isConnectedToNetwork":false})");
    pf::test::step(kFrame);
}

} // namespace cloudtest
