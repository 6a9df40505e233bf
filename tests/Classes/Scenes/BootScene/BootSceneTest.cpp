// The boot scene against the framework's start: the logo stays at least 2 s
// after the entering fade however early the Java side answers, and leaves
// on the first frame after a late answer.
#include "Scenes/BootScene/BootScene.h"

#include "Scenes/LoadingScene/LaunchLoadScene.h"

#include "App/GameApplication.h"
#include "Classes/GameTestSupport.h"
#include "TivGettext.h"
#include "device/KZDevice.h"
#include "networkstatus/KZNetworkManager.h"
#include "support/TempDir.h"
#include "world/ModelsLoader.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Application.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/scene/TransitionFade.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

namespace {

// The boot scene is run under a real one second entering fade, with the Java side's answers sent
// by hand through answer(). Tests step frames and use left() to see whether the director has moved
// on, so their timings have to allow for that fade.
class BootSceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The paths and the sample container are in place before the scene is created, so whatever
        // it reads at creation comes from them.
        pf::FileUtils* files = pf::FileUtils::shared();
        files->setWritablePath(folder.slashPath());
        files->setResourceRoot(bimtest::sourceDir() + "/content/assets");
        files->setSearchPaths(GameApplication::searchPathsForTier(1));
        gametest::installSampleContainer();
        boot = BootScene::scene();
        // Both scenes are retained because the director lets go of them as it moves on, while
        // left() goes on comparing their addresses.
        boot->retain();
        layer = dynamic_cast<BootScene*>(boot->getChildren().front());
        ASSERT_NE(nullptr, layer);
        fade = pf::TransitionFade::create(1.0f, boot);
        fade->retain();
        pf::Director::shared()->runWithScene(fade);
    }
    void TearDown() override
    {
        // The loading scene's worker must be done before the singletons go.
        EXPECT_TRUE(pf::test::runUntil([] { return LaunchLoadScene::getLoadsInFlight() == 0; }, 5000000, gametest::kFrame));
        // Balances the retains of SetUp, and comes after the wait for the loading scene's worker.
        boot->release();
        fade->release();
    }

    // Sends the device reply and then the network reply, the two the tests use to make the
    // framework count as loaded.
    static void answer()
    {
        pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
        peer->reply(kz::KZDevice::kUpdateCallback, R"({"deviceIdentifier":"device-1","isJailbroken":false})");
        peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":false})");
    }
    bool left() const
    {
        pf::Scene* running = pf::Director::shared()->getRunningScene();
        // The entering fade is itself the running scene at first, so it must not count as having
        // left. The fade that leads out is another object and does count.
        return running != boot && running != fade;
    }
    // Steps frames until the boot scene is left; the frames stepped.
    int stepUntilLeft(int maxFrames)
    {
        // A frame is stepped before the first check, so 1 means the scene was left on the first
        // frame, and -1 that it was still there after the last.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            pf::test::step(gametest::kFrame);
            if (left()) return frame;
        }
        return -1;
    }

    bimtest::TempDir folder;
    pf::Scene* boot = nullptr;
    pf::Scene* fade = nullptr;
    // Borrowed from the boot scene, whose retain keeps it valid until TearDown.
    BootScene* layer = nullptr;
};

} // namespace

TEST_F(BootSceneTest, LogoOnWhiteFillsTheWindowHeight)
{
    pf::Sprite* logo = nullptr;
    for (pf::Node* child : layer->getChildren())
        if (auto* sprite = dynamic_cast<pf::Sprite*>(child)) logo = sprite;
    ASSERT_NE(nullptr, logo) << "vantelo.plist gives logo.png";
    const pf::Size win = pf::Director::shared()->getWinSize();
    // The scale is window height over image height: a 320 point logo in a 640 point window would
    // need 2.
    EXPECT_FLOAT_EQ(logo->getScaleY(), win.height / logo->getContentSize().height);
    EXPECT_EQ(logo->getPosition(), pf::Point(win.width / 2, win.height / 2));
    answer();
}

TEST_F(BootSceneTest, EarlyAnswerStillWaitsTwoSecondsAfterTheFade)
{
    // Nothing counts during the entering fade.
    pf::test::run(1.0f + gametest::kFrame, gametest::kFrame);
    EXPECT_EQ(pf::Director::shared()->getRunningScene(), boot);
    EXPECT_LE(layer->getElapsed(), gametest::kFrame);
    // Half a second before the answer and half after it leave about 1 s on the counter, so the
    // framework is loaded but the minimum is not yet reached.
    pf::test::run(0.5f, gametest::kFrame);
    answer();
    pf::test::run(0.5f, gametest::kFrame);
    EXPECT_TRUE(layer->getIsFrameworkLoaded());
    EXPECT_FALSE(left());
    EXPECT_EQ(TivGettext::instance()->locale(), "en_EN");
    EXPECT_EQ(TivGettext::instance()->catalogueName(), "bimhophop");
    EXPECT_EQ(TivGettext::instance()->catalogueLocation(), "trads");

    // About one second is left to wait, well within 120 frames; the comparison with 0 also rejects
    // the -1 of a scene that never left.
    ASSERT_GT(stepUntilLeft(120), 0);
    EXPECT_GT(layer->getElapsed(), BootScene::kMinimumSeconds);
    // Together with the check above, this pins the exit to the first frame past the minimum, with
    // half a frame of slack for rounding.
    EXPECT_LE(layer->getElapsed(), BootScene::kMinimumSeconds + 1.5f * gametest::kFrame);
    EXPECT_NE(nullptr, dynamic_cast<pf::TransitionFade*>(pf::Director::shared()->getRunningScene()));
}

TEST_F(BootSceneTest, LateAnswerLeavesAtOnce)
{
    // One second of fade and five of waiting are far beyond the minimum, so only the answer can be
    // holding the scene.
    pf::test::run(1.0f + 5.0f, gametest::kFrame);
    EXPECT_FALSE(layer->getIsFrameworkLoaded());
    EXPECT_FALSE(left()) << "without the framework the boot scene stays";
    answer();
    EXPECT_LE(stepUntilLeft(3), 2);
    // Needed beside the frame count, because the -1 for never leaving would also pass a limit of
    // 2.
    EXPECT_TRUE(left());
}

TEST_F(BootSceneTest, DeviceLanguagePicksTheCatalogueLocale)
{
    // The first seven languages have a locale of their own; zh, ja and hu show the fall back to
    // en_EN.
    const struct {
        const char* language;
        const char* locale;
    } cases[] = {{"fr", "fr_FR"}, {"it", "it_IT"}, {"de", "de_DE"}, {"es", "es_ES"}, {"ru", "ru_RU"},
                 {"pt", "pt_PT"}, {"en", "en_EN"}, {"zh", "en_EN"}, {"ja", "en_EN"}, {"hu", "en_EN"}};
    for (const auto& c : cases)
        EXPECT_STREQ(BootScene::localeForLanguage(c.language), c.locale) << c.language;
    answer();
}
