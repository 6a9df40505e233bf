// The cloud sync-state badge against the game's cloud connector and the
// scripted cloud service: the sequences of the three states frame by frame,
// a new announcement restarting them, and the spinning mark.

#include "Services/BCloudSyncStateIndicator.h"

#include "Services/BCloudConnector.h"
#include "Classes/GameTestSupport.h"
#include "cloud/KZCloudConnectorSettings.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "device/KZDevice.h"
#include "network/KZHTTPClient.h"
#include "support/RunningScene.h"
#include "support/server/CloudService.h"
#include "support/server/ScriptedServer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Given to the connector's settings and to the scripted service alike, since both sides have to
// work with the same constant.
const char* const kSigningConstant = "BadgeTestSigningConstant0123456789";
// The two places differ only in y, by 32, so a badge still on its way matches neither.
const pf::Point kHidden(100.0f, -16.0f);
const pf::Point kVisible(100.0f, 16.0f);

// No test here picks a platform, so the address, the arch and the service's key are all those of
// production.
class BCloudSyncStateIndicatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils::shared()->addSearchPath(bimtest::sourceDir() + "/content/assets");
        cloud.addRoutes(server);
        // The routes are added before the server starts, and its address is read only once it
        // runs.
        ASSERT_TRUE(server.start());
        kz::KZCloudConnectorSettings::setBaseAddress(kz::KZCloudConnector::kArchProduction, server.baseUrl());
        kz::KZCloudConnectorSettings::setSigningConstant(kSigningConstant);
        kz::KZHTTPClient::getInstance().setTimeoutsForTesting(1000, 1500);
        stage = bimtest::runScene();
    }
    // Requests still pending are worked off, for at most 600 frames, while the server still
    // exists: the fixture's members are destroyed only after this method.
    void TearDown() override
    {
        kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
        for (int i = 0; i < 600 && client.getPendingCount() > 0; ++i) {
            client.waitUntilNoTransferInFlight(5.0);
            pf::test::step(gametest::kFrame);
        }
    }

    // Steps whole frames, waiting for any transfer before each.
    void run(float seconds)
    {
        // Adding a half rounds to the nearest frame: 0.95 seconds gives 57 frames even when the
        // float product falls a hair below 57.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(5.0);
            pf::test::step(gametest::kFrame);
        }
    }
    // Waits until the state is reached and no request is pending, since a transfer still open
    // could change the state again. It looks before it steps, so a state already reached costs no
    // frame. After 1200 frames it gives up with false, which callers have to assert.
    bool runUntilState(int state)
    {
        for (int i = 0; i < 1200; ++i) {
            if (connector->getSyncState() == state && kz::KZHTTPClient::getInstance().getPendingCount() == 0)
                return true;
            kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(5.0);
            pf::test::step(gametest::kFrame);
        }
        return false;
    }
    // Must run before showBadge. The writable path is set before the framework starts, and the
    // network's answer is delivered before the connector is made; without that answer the tests
    // count the device as offline.
    void startConnector(bool online)
    {
        pf::FileUtils::shared()->setWritablePath(folder.slashPath());
        gametest::startFramework();
        if (online) {
            pf::test::BridgePeer::shared()->reply("KZNetworkManager::updateCallback",
                                                  R"({"isConnectedToNetwork":true})");
            // One frame lets the scripted network answer reach the game.
            pf::test::step(gametest::kFrame);
        }
        connector = BCloudConnector::sharedConnector();
        // The connector owns its user-data document.
        auto* document = new kz::KZCloudUserDataDocument("BadgeSave", "123456789");
        // Loaded before it is handed over, so the connector gets a document that has already been
        // read.
        document->load();
        connector->setUserDataDocument(document);
    }
    // The positions are set before the badge joins the stage, because entering it starts the
    // sequence that moves between them.
    BCloudSyncStateIndicator* showBadge()
    {
        BCloudSyncStateIndicator* badge = BCloudSyncStateIndicator::create();
        EXPECT_NE(badge, nullptr);
        badge->setHiddenPosition(kHidden);
        badge->setVisiblePosition(kVisible);
        badge->setPosition(kHidden);
        stage->addChild(badge);
        return badge;
    }
    static bool at(BCloudSyncStateIndicator* badge, const pf::Point& point)
    {
        return std::abs(badge->getPosition().x - point.x) < 0.01f && std::abs(badge->getPosition().y - point.y) < 0.01f;
    }
    // Names the visible sprites in a fixed order, each followed by a space, so expected texts end
    // in a space too. The back sprite is left out.
    static std::string picture(BCloudSyncStateIndicator* badge)
    {
        std::string shown;
        if (badge->getIndicatorSprite()->isVisible()) shown += "indicator ";
        if (badge->getErrorSprite()->isVisible()) shown += "error ";
        if (badge->getSynchronizedSprite()->isVisible()) shown += "synchronized ";
        if (badge->getSynchronizingSprite()->isVisible()) shown += "synchronizing ";
        return shown;
    }

    bimtest::ScriptedServer server;
    bimtest::CloudService cloud{kSigningConstant, BCloudConnector::apiKeyFor(BCloudConnector::kPlatformProduction)};
    bimtest::TempDir folder;
    BCloudConnector* connector = nullptr;
    pf::Scene* stage = nullptr;
};

} // namespace

TEST_F(BCloudSyncStateIndicatorTest, BuildsFromTheSheetAndSpinsItsMark)
{
    startConnector(false);
    BCloudSyncStateIndicator* badge = showBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getChildrenCount(), 5u);
    EXPECT_EQ(badge->getChildren()[0], badge->getBackSprite());
    EXPECT_EQ(badge->getChildren()[1], badge->getIndicatorSprite());
    const float scale = kz::KZDevice::getGLScale();
    EXPECT_FLOAT_EQ(badge->getScale(), scale);
    EXPECT_FLOAT_EQ(badge->getContentSize().width, badge->getBackSprite()->getContentSize().width * scale);
    // Half a second for half a turn: the mark spins once a second.
    run(0.5f);
    EXPECT_NEAR(badge->getIndicatorSprite()->getRotation(), 180.0f, 0.5f);
}

// Times since entering: in place at 0.5 seconds, still spinning at 1.45, changed to the
// synchronized picture at 1.55, still in place at 1.95 and hidden at 3.0. The checks on both sides
// of 1.5 pin the change of picture without relying on the exact frame.
TEST_F(BCloudSyncStateIndicatorTest, EnteringWhileIdlePlaysTheSynchronizedSequenceOnce)
{
    startConnector(true);
    connector->synchronize(false);
    // The badge has to enter with the connector already idle; an announcement arriving later would
    // restart the sequence and shift every time below.
    ASSERT_TRUE(runUntilState(kz::KZCloudConnector::kSyncStateIdle));
    BCloudSyncStateIndicator* badge = showBadge();

    EXPECT_EQ(picture(badge), "indicator synchronizing ");
    run(0.5f);
    EXPECT_TRUE(at(badge, kVisible));
    run(0.95f);
    EXPECT_EQ(picture(badge), "indicator synchronizing ");
    run(0.1f);
    EXPECT_EQ(picture(badge), "synchronized ");
    run(0.4f);
    EXPECT_TRUE(at(badge, kVisible));
    run(1.05f);
    EXPECT_TRUE(at(badge, kHidden));

    // Announced again while hidden and idle: the whole sequence once more.
    pf::NotificationCenter::shared()->postNotification(kz::KZCloudConnector::kSynchronizationStateChangedNotification);
    // No frame has passed since the announcement, so the picture must change within the
    // notification itself.
    EXPECT_EQ(picture(badge), "indicator synchronizing ");
    run(0.5f);
    EXPECT_TRUE(at(badge, kVisible));
    run(1.05f);
    EXPECT_EQ(picture(badge), "synchronized ");
}

// The error appears by 1.55 seconds, is still in place at 5.45 and is gone at 6.6. The idle
// sequence would have been hidden at 3.0.
TEST_F(BCloudSyncStateIndicatorTest, OfflineKeepsTheErrorFourSecondsBeforeSlidingOut)
{
    startConnector(false);
    ASSERT_TRUE(runUntilState(kz::KZCloudConnector::kSyncStateOffline));
    BCloudSyncStateIndicator* badge = showBadge();
    run(1.55f);
    EXPECT_EQ(picture(badge), "error ");
    run(3.9f);
    EXPECT_TRUE(at(badge, kVisible));
    EXPECT_EQ(picture(badge), "error ");
    run(1.15f);
    EXPECT_TRUE(at(badge, kHidden));
}

TEST_F(BCloudSyncStateIndicatorTest, ANewSynchronisationBringsBackTheSpinningPicture)
{
    startConnector(true);
    connector->synchronize(false);
    ASSERT_TRUE(runUntilState(kz::KZCloudConnector::kSyncStateIdle));
    BCloudSyncStateIndicator* badge = showBadge();
    // 1.6 seconds lies after the change of picture and before the badge slides out, so the restart
    // is met while it is fully visible.
    run(1.6f);
    ASSERT_EQ(picture(badge), "synchronized ");

    // The synchronisation's announcements restart the badge from where it stands.
    connector->synchronize(false);
    // The state changes within the call, before any frame, and the badge has already followed.
    EXPECT_EQ(connector->getSyncState(), kz::KZCloudConnector::kSyncStateSynchronizing);
    EXPECT_EQ(picture(badge), "indicator synchronizing ");
    EXPECT_TRUE(at(badge, kVisible));
    ASSERT_TRUE(runUntilState(kz::KZCloudConnector::kSyncStateIdle));
    // The full length of the idle sequence, enough even if it began with the very last
    // announcement.
    run(3.0f);
    EXPECT_TRUE(at(badge, kHidden));
}

// Has no expectation of its own: a badge still registered after its removal would be called here,
// and the test shows that the game gets through. The pointer must not be used after the removal.
TEST_F(BCloudSyncStateIndicatorTest, ARemovedBadgeHearsNoMore)
{
    startConnector(false);
    BCloudSyncStateIndicator* badge = showBadge();
    badge->removeFromParent();
    pf::test::step(gametest::kFrame);
    pf::NotificationCenter::shared()->postNotification(kz::KZCloudConnector::kSynchronizationStateChangedNotification);
    run(0.1f);
}

TEST_F(BCloudSyncStateIndicatorTest, ABadgeOffTheStageStartsNoSequenceThatWouldOutliveItsScreen)
{
    startConnector(true);
    connector->synchronize(false);
    // Idle is a state that plays a sequence on the stage, so finding no actions below is due to
    // the badge being off it.
    ASSERT_TRUE(runUntilState(kz::KZCloudConnector::kSyncStateIdle));
    BCloudSyncStateIndicator* badge = showBadge();
    // Its screen goes while something still holds it, as a leaving scene is
    // held through its transition.
    badge->retain();
    badge->removeFromParent();
    pf::test::step(gametest::kFrame);
    pf::NotificationCenter::shared()->postNotification(kz::KZCloudConnector::kSynchronizationStateChangedNotification);
    EXPECT_EQ(badge->numberOfRunningActions(), 0u) << "a sequence would keep the badge alive on its own";
    // Gives up the test's own hold, after which the pointer is not used again.
    badge->release();
    // Held by a sequence only, the badge would be freed inside this handler.
    pf::NotificationCenter::shared()->postNotification(kz::KZCloudConnector::kSynchronizationStateChangedNotification);
    run(0.1f);
}
