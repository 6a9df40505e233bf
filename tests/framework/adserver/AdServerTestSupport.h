#pragma once
// The stage of the ad-server tests: a started framework with scripted device
// facts, a running 480 x 320 scene with the ad assets' resource root, and the
// scripted ad and picture server on loopback. Frames are stepped the way the
// host steps them: each one after every transfer in flight has been answered.

#include "adserver/KZAdServerConnector.h"
#include "adserver/KZAdServerSlot.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "network/KZHTTPClient.h"
#include "networkstatus/KZNetworkManager.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "support/server/AdServerRoutes.h"
#include "support/server/ImageRoutes.h"
#include "support/server/ScriptedServer.h"

#include "pf/platform/FileUtils.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace adtest {

constexpr float kFrame = 1.0f / 60.0f;

// Identifiers holding the characters that would break a form or a query.
constexpr const char* kDeviceReply = R"J({"deviceIdentifier":"dev 42&x=1","userAgent":"Bim/2.0 (Linux; test)",
    "locale":"fr_FR","ODIN":"odin#1","openUDID":"udid=1","identifierForAdvertising":"ifa-1",
    "isAdvertisingTrackingEnabled":true,"model":"Pixel","appVersion":"2.3.1","isJailbroken":false})J";
constexpr const char* kWifiReply = R"({"isConnectedToNetwork":true,"isConnectedToNetworkViaWIFI":true})";

// Answers the start-up's two questions and waits for the framework to start.
inline void startFramework(const char* deviceReply = kDeviceReply, const char* networkReply = kWifiReply)
{
    kz::KZInitializer::initialize();
    pf::test::BridgePeer::shared()->reply(kz::KZDevice::kUpdateCallback, deviceReply);
    pf::test::BridgePeer::shared()->reply(kz::KZNetworkManager::kUpdateCallback, networkReply);
    pf::test::runUntil([] { return kz::KZInitializer::getIsFrameworkInitialized(); }, 10, kFrame);
}

// The GL scale and tier of a frame size against the game's 480 x 320 base.
inline void setScreen(float width, float height, int maxTextureSize = 2048)
{
    pf::GLView::shared()->setFrameSize(width, height);
    pf::GLView::shared()->setMaxTextureSize(maxTextureSize);
    kz::KZDevice::setBaseResolutionForGLScale(pf::Size(480.0f, 320.0f));
    kz::KZDevice::sharedDevice()->initialize();
}

class AdServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content/assets");
        setScreen(480.0f, 320.0f);
        startFramework();
        ASSERT_TRUE(kz::KZInitializer::getIsFrameworkInitialized());
        ASSERT_TRUE(server.start());
        kz::KZAdServerSlot::setProductionBaseAddress(server.baseUrl());
        kz::KZAdServerSlot::setDevelopmentBaseAddress(server.baseUrl());
        scene = bimtest::runScene();
    }
    void TearDown() override
    {
        // Requests still queued hold their slots and ads: let them go while the engine still runs.
        kz::KZHTTPClient::destroyInstance();
    }

    // One frame, once every transfer in flight has been answered (5 s at most).
    void frame(float dt = kFrame)
    {
        if (kz::KZHTTPClient* client = kz::KZHTTPClient::existingInstance()) {
            EXPECT_TRUE(client->waitUntilNoTransferInFlight(5.0)) << "a transfer did not end in 5 s";
        }
        pf::test::step(dt);
    }
    void frames(int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i)
            frame(dt);
    }
    // Frames until pred() holds (checked before each frame); false when maxFrames ran out.
    bool runUntil(const std::function<bool()>& pred, int maxFrames = 600, float dt = kFrame)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            frame(dt);
        }
        return pred();
    }
    // Whole frames of dt covering `seconds`.
    void runFor(float seconds, float dt = kFrame)
    {
        const int count = static_cast<int>(seconds / dt + 0.5f);
        frames(count, dt);
    }

    // A reply of the given kind with every report pointing at the scripted server.
    Json::Value reply(const std::string& type, const std::string& picture = "ad.png")
    {
        Json::Value json(Json::objectValue);
        json["type"] = type;
        json["pixel"] = ads.pixelUrl("p1");
        json["clickcount"] = ads.clickCountUrl("c1");
        json["cid"] = "cid 7&y";
        json["url"] = "https://example.org/offer?id=7";
        if (!picture.empty()) json["image"] = images.url(picture);
        return json;
    }

    bimtest::ScriptedServer server;
    bimtest::AdServerRoutes ads{server};
    bimtest::ImageRoutes images{server};
    pf::Scene* scene = nullptr;
};

} // namespace adtest
