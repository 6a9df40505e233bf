// The application: the launch step fitting the design to the screen (scale,
// asset tier, content scale factor, the exact search paths), the JNI entry
// making one application, and the background and foreground reactions.
#include "App/GameApplication.h"

#include "Scenes/LoadingScene/LaunchLoadScene.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "KZSecureJSONDocument.h"
#include "Scenes/PauseMenu/PauseMenu.h"
#include "core/Engine.h"
#include "Scenes/BootScene/BootScene.h"
#include "Scenes/GameScene/GameLayer.h"
#include "Scenes/ResultsScene/ResultsScene.h"
#include "Scenes/TrailerScene/TrailerScene.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/test/BridgePeer.h"
#include "device/KZDevice.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "insights/KZInsightsEventQueue.h"
#include "support/TempDir.h"
#include "pf/designer/LayoutReader.h"
#include "pf/events/NotificationCenter.h"
#include "pf/jni/JniEntryPoints.h"
#include "pf/jni/JniHelper.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"
#include "pf/scene/Scene.h"
#include "pf/scene/TransitionFade.h"
#include "pf/base/Log.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kCommonPaths = {"data/ui/cells",      "data/ui/friendsBeaten", "data/ui/popup",
                                               "data/ui/popupcloud", "data/ui",               "data/sounds/music",
                                               "data/sounds/fx",     "data/skeletons",        "data"};

// The five tier folders come first and the shared ones after them, and comparing vectors checks
// that order too. Large covers tiers 2 and 3, so three tiers need two lists.
std::vector<std::string> expectedPaths(bool large)
{
    std::vector<std::string> paths;
    if (large) {
        paths = {"data/hd", "data/ui/resources-large", "data/ui/eventLayer/resources-large",
                 "data/ui/friendsBeaten/resources-large", "data/ui/popupcloud/resources-large"};
    } else {
        paths = {"data/ld", "data/ui/resources-small", "data/ui/eventLayer/resources-small",
                 "data/ui/friendsBeaten/resources-small", "data/ui/popupcloud/resources-small"};
    }
    paths.insert(paths.end(), kCommonPaths.begin(), kCommonPaths.end());
    return paths;
}

// Fixture that drives the application with a temporary folder as the writable path and the real
// asset tree. Members are destroyed in reverse order, so the application goes before the folder.
// Tests that start through the native entry leave app null, since the platform makes the
// application there.
class GameApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils::shared()->setWritablePath(folder.slashPath());
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content/assets");
    }
    // The hook set by the failed-write test captures that test's local variables by reference, so
    // it must not outlive the test.
    void TearDown() override { kz::KZSecureJSONDocument::setBeforeRenameHookForTesting(nullptr); }

    // The frame and texture sizes go in before the launch step, which derives the scale and the
    // tier from them. A failing ASSERT leaves only this helper; the calling test goes on.
    void launch(float width, float height, int maxTextureSize)
    {
        pf::GLView::shared()->setFrameSize(width, height);
        pf::GLView::shared()->setMaxTextureSize(maxTextureSize);
        app = std::make_unique<GameApplication>();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }

    bimtest::TempDir folder;
    std::unique_ptr<GameApplication> app;
};

} // namespace

TEST_F(GameApplicationTest, LaunchStepFitsTheDesignAndPicksTheTierAndItsSearchPaths)
{
    struct Case {
        float width, height;
        int maxTexture;
        float scale;
        int tier;
        float contentScale;
    };
    // The scale is how many times the 480x320 design fits, limited by the tighter side. 800x480
    // has a ratio of 1.67, above 1.5, so the height decides: 480/320 = 1.5. 1024x768 has 1.33, so
    // the width decides: 1024/480 = 2.13. At scale 5.0 the texture limit picks the tier: 4096
    // allows tier 3, while 2048 holds it at 2.
    const Case cases[] = {
        {480, 320, 2048, 1.0f, 1, 1.0f},         // the design itself
        {800, 480, 2048, 1.5f, 2, 2.0f},         // wider than 3:2: fitted by height
        {1024, 768, 2048, 1024.0f / 480, 2, 2.0f}, // narrower: fitted by width
        {960, 640, 2048, 2.0f, 2, 2.0f},         // exactly 3:2 takes the width branch
        {1280, 720, 2048, 2.25f, 2, 2.0f},
        {1280, 720, 1024, 2.25f, 1, 1.0f},       // too small a texture for the high tier
        {2560, 1600, 4096, 5.0f, 3, 2.0f},       // extra high shares the large folders
        {2560, 1600, 2048, 5.0f, 2, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)) + " max " +
                     std::to_string(c.maxTexture));
        launch(c.width, c.height, c.maxTexture);
        BGameManager* game = BGameManager::sharedBManager();
        EXPECT_EQ(vantelo_mzk::GameManager::sharedManager(), game) << "installed as the engine's game state";
        EXPECT_EQ(game->getBaseResolution(), pf::Size(480, 320));
        EXPECT_FLOAT_EQ(game->getScale(), c.scale);
        EXPECT_FLOAT_EQ(pf::LayoutReader::getResolutionScale(), c.scale);
        EXPECT_EQ(kz::KZDevice::getAssetsResolution(), c.tier);
        EXPECT_FLOAT_EQ(pf::Director::shared()->getContentScaleFactor(), c.contentScale);
        EXPECT_EQ(pf::FileUtils::shared()->getSearchPaths(), expectedPaths(c.tier != 1));
        EXPECT_FLOAT_EQ(game->getFramesPerSecond(), 60.0f);
        EXPECT_DOUBLE_EQ(pf::Director::shared()->getAnimationInterval(), 1.0 / 60.0);
        EXPECT_FALSE(pf::Director::shared()->isDisplayStats());
        EXPECT_EQ(kz::KZInsightsConnector::getActiveConnector()->getApplicationId(), 140);
        // Dropped here so that the next round does not build its application while this one is
        // still alive.
        app.reset();
    }
}

// The game opens the hero's files by bare name: the installed files must sit
// where the tier's search paths reach them, each in its own tier's folder.
TEST_F(GameApplicationTest, TheHerosFilesResolveThroughEachTiersSearchPaths)
{
    pf::FileUtils* files = pf::FileUtils::shared();
    // The loop's folder is a string that hides the fixture's temporary folder of the same name.
    // Tier 3 has no entry, as it shares the search paths of tier 2.
    for (const auto& [tier, folder] : {std::pair<int, std::string>{1, "data/ld/"}, {2, "data/hd/"}}) {
        files->setSearchPaths(GameApplication::searchPathsForTier(tier));
        for (const char* name : {"player.plist", "player.json", "player_car.plist", "player_plane.plist"}) {
            SCOPED_TRACE(folder + name);
            const std::string path = files->fullPathForFilename(name);
            EXPECT_TRUE(files->isFileExist(path)) << path;
            // Existing is not enough: the path must lie in the tier's own folder, or a copy found
            // elsewhere on the search list would pass.
            EXPECT_NE(path.find(folder), std::string::npos) << path;
        }
    }
}

TEST_F(GameApplicationTest, FirstSurfaceMakesOneApplicationThatFadesIntoTheBootScene)
{
    GameApplication::registerWithPlatform();
    // JNI_OnLoad returns the JNI version the library needs; 65540 is 0x00010004, which is JNI 1.4.
    EXPECT_EQ(JNI_OnLoad(nullptr, nullptr), 65540);
    PF_JNI_RENDERER(nativeInit)(nullptr, nullptr, 960, 640);
    pf::Application* first = pf::JniHelper::getApplication();
    ASSERT_NE(nullptr, first);
    EXPECT_NE(nullptr, dynamic_cast<pf::TransitionFade*>(pf::Director::shared()->getRunningScene()));
    EXPECT_EQ(kz::KZDevice::getAssetsResolution(), 2);

    PF_JNI_RENDERER(nativeInit)(nullptr, nullptr, 960, 640);
    EXPECT_EQ(pf::JniHelper::getApplication(), first) << "a recreated surface makes no second application";

    // The fade ends after 1 s and leaves the boot scene's layer running.
    pf::test::run(1.1f, gametest::kFrame);
    // Fetched again, because the scene running before was the transition and not the one it leads
    // to.
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    ASSERT_NE(nullptr, scene);
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(nullptr, dynamic_cast<BootScene*>(scene->getChildren().front()));
}

TEST_F(GameApplicationTest, RunEndShowsTheResultsScene)
{
    launch(960, 640, 2048);
    // A run ends only after start-up: its settlement's analytics need the device facts.
    gametest::startFramework();
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kGameEndedNotification);
    pf::test::step(gametest::kFrame);
    EXPECT_NE(nullptr, dynamic_cast<ResultsScene*>(pf::Director::shared()->getRunningScene()));
}

TEST_F(GameApplicationTest, BackgroundWithoutARunningRunPausesEverythingAndAddsNoPauseMenu)
{
    launch(960, 640, 2048);
    // Lets the 1 s fade finish, so the child count below is not taken from the transition.
    pf::test::run(1.1f, gametest::kFrame);
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    const std::size_t children = scene->getChildren().size();

    app->applicationDidEnterBackground();
    EXPECT_TRUE(pf::Director::shared()->isPaused());
    EXPECT_FALSE(pf::Director::shared()->isAnimating());
    EXPECT_EQ(scene->getChildren().size(), children) << "no pause menu while no run plays";

    kz::KZInsightsEventQueue* queue = kz::KZInsightsConnector::getActiveConnector()->getQueue();
    const std::size_t queued = queue->getSize();
    app->applicationWillEnterForeground();
    EXPECT_FALSE(pf::Director::shared()->isPaused());
    EXPECT_TRUE(pf::Director::shared()->isAnimating());
    // Nothing in this test has posted the game-loaded notification, so the launching flag is still
    // set, and while it is, a return to the foreground queues no connection events.
    EXPECT_TRUE(app->getIsLaunching());
    EXPECT_EQ(queue->getSize(), queued) << "no connection event before the game-loaded step";

    gametest::startFramework();
    app->sendConnectionInsightEvent();
    ASSERT_EQ(queue->getSize(), queued + 2) << "the connection and the own-account events, no social-network id";
    EXPECT_EQ(queue->getEvents()[queued].getEID(), kz::KZInsightsEventFactory::kConnection);
    EXPECT_EQ(queue->getEvents()[queued + 1].getEID(), kz::KZInsightsEventFactory::kSocialConnectionVantelo);
}

TEST_F(GameApplicationTest, StartUpRunsFromTheNativeEntryToTheTrailerAndThenTheGame)
{
    gametest::installSampleContainer();
    int loadedPosts = 0;
    // The spy counts into a local variable by reference, so it is taken out again before the test
    // ends.
    pf::NotificationCenter::shared()->setPostSpy([&](const std::string& name, pf::Ref*) {
        if (name == GameApplication::kOnGameLoadedNotification) ++loadedPosts;
    });
    GameApplication::registerWithPlatform();
    PF_JNI_RENDERER(nativeInit)(nullptr, nullptr, 480, 320);
    GameApplication* application = GameApplication::getInstance();
    ASSERT_NE(nullptr, application);
    pf::test::run(1.1f, gametest::kFrame);
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    // The peer answers for the Java side with device facts and with no network, so this start-up
    // goes through offline.
    peer->reply(kz::KZDevice::kUpdateCallback, R"({"deviceIdentifier":"device-1","isJailbroken":false})");
    peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":false})");

    // The argument is a null pointer used for its type alone, which names the class to look for.
    // Only the first child of the running scene is checked.
    auto running = [](auto* kind) {
        pf::Scene* scene = pf::Director::shared()->getRunningScene();
        return scene && !scene->getChildren().empty() &&
               dynamic_cast<decltype(kind)>(scene->getChildren().front()) != nullptr;
    };
    // Loading uses a worker, so the number of frames it takes is not fixed; the test runs until
    // the trailer shows, up to a limit.
    ASSERT_TRUE(pf::test::runUntil([&] { return running(static_cast<TrailerScene*>(nullptr)); }, 5000000,
                                   gametest::kFrame));
    EXPECT_EQ(loadedPosts, 1);
    EXPECT_FALSE(application->getIsLaunching());
    const Json::Value& userData = BGameSaveDocument::sharedDocument()->getDocument()["userData"];
    // Comparing with an empty string value demands that the member is stored; a missing one would
    // be null and fail.
    EXPECT_EQ(userData["leaderboardName"], Json::Value(""));
    EXPECT_EQ(userData["leaderboardFbID"], Json::Value(""));

    kz::KZInsightsEventQueue* queue = kz::KZInsightsConnector::getActiveConnector()->getQueue();
    const std::size_t queued = queue->getSize();
    // The same round trip during the launch queued nothing; with the launching flag cleared it
    // adds two events.
    application->applicationDidEnterBackground();
    application->applicationWillEnterForeground();
    EXPECT_EQ(queue->getSize(), queued + 2) << "after the launch every return queues the connection events";

    pf::test::step(gametest::kFrame);
    peer->reply("KZVideoPlayer::videoFinished", "{}");
    pf::test::runFrames(2, gametest::kFrame);
    EXPECT_TRUE(running(static_cast<GameLayer*>(nullptr)));
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
    // The loading worker must be gone before the singletons it reads.
    EXPECT_TRUE(pf::test::runUntil([] { return LaunchLoadScene::getLoadsInFlight() == 0; }, 5000000, gametest::kFrame));
}

TEST_F(GameApplicationTest, BackgroundDuringARunningRunPausesItUnderExactlyOnePauseMenu)
{
    launch(960, 640, 2048);
    // The pause menu's layout, where the app tree would hold it; its missions
    // tab reads the save, which needs the framework.
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
    pf::FileUtils::shared()->addSearchPath("layouts");
    gametest::startFramework();
    pf::test::run(1.1f, gametest::kFrame);
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    // Holds on to the scene found now and counts its direct children, so it is right only while
    // that scene stays the running one. It counts because a second menu is the failure looked for.
    auto menus = [scene] {
        int count = 0;
        for (pf::Node* child : scene->getChildren())
            count += dynamic_cast<PauseMenu*>(child) ? 1 : 0;
        return count;
    };
    BGameManager* game = BGameManager::sharedBManager();
    vantelo_mzk::Engine* engine = vantelo_mzk::Engine::create();
    // The test keeps its own reference, because it still needs the engine after
    // setEngine(nullptr); the release at the end gives it back.
    engine->retain();
    game->setEngine(engine);
    game->setGameRunning(true);

    app->applicationDidEnterBackground();
    EXPECT_EQ(menus(), 1);
    EXPECT_TRUE(engine->getPause());
    EXPECT_FALSE(game->getGameRunning());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(engine->getPause()) << "the run comes back paused";

    // The engine is paused and the running flag is off by now, so this second round trip must
    // leave the count at 1.
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    EXPECT_EQ(menus(), 1) << "an already paused run gets no second menu";

    // The run's end cleared the engine: nothing to pause.
    game->setEngine(nullptr);
    game->setGameRunning(true);
    // The running flag is on with no engine behind it, so the background step has to cope with a
    // null engine and add no menu.
    app->applicationDidEnterBackground();
    EXPECT_EQ(menus(), 1);
    app->applicationWillEnterForeground();
    game->setGameRunning(false);
    engine->release();
}

TEST_F(GameApplicationTest, AFailedProgressWriteIsLoggedAndWrittenAgainAtTheNextSavePointsUntilOneSucceeds)
{
    launch(960, 640, 2048);
    gametest::startFramework();
    gametest::installSampleContainer();
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    EXPECT_FALSE(document->load()) << "a first launch, saved at once";
    const std::string savePath = document->getFilePath();
    // Reads the file back instead of asking the document, so it tells what was really written and
    // not what is held in memory.
    auto bestOnDisk = [&] {
        std::string text;
        bool suspect = true;
        EXPECT_TRUE(gametest::readSave(savePath, text, suspect));
        return gametest::parse(text)["userData"]["maxDistance"].asInt();
    };
    BGameManager* game = BGameManager::sharedBManager();
    game->setMaxDistance(100);
    ASSERT_TRUE(game->save());

    // The disk is full until told otherwise.
    bool full = true;
    int writes = 0;
    // Called for each write attempt just before the rename, so writes counts failed and successful
    // attempts alike. Returning false stops the write, and errno set to ENOSPC gives the log its
    // text about no space left.
    kz::KZSecureJSONDocument::setBeforeRenameHookForTesting([&](const std::string&) {
        ++writes;
        if (full) errno = ENOSPC;
        return !full;
    });
    pf::LogCapture::clear();
    game->setMaxDistance(250);
    EXPECT_FALSE(game->save());
    EXPECT_TRUE(pf::LogCapture::androidContains("saving " + savePath +
                                                " failed: stopped before the rename: No space left on device"));
    EXPECT_TRUE(pf::LogCapture::androidContains("BGameManager: the progress could not be written"));
    EXPECT_TRUE(document->getIsWritePending());
    // Memory holds 250 but the file still has 100: a write stopped before the rename leaves the
    // old save as it was.
    EXPECT_EQ(bestOnDisk(), 100);

    // Going to the background is a save point of its own while a write is
    // pending; the disk is still full.
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    // The failed save was attempt 1 and going to the background attempt 2; coming back to the
    // foreground added none.
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(pf::LogCapture::androidContains("GameApplication: the progress is still not written"));
    EXPECT_TRUE(document->getIsWritePending());

    full = false;
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    // Attempt 3 goes through and clears the pending mark, without another call to save from the
    // test.
    EXPECT_EQ(writes, 3);
    EXPECT_FALSE(document->getIsWritePending());
    EXPECT_EQ(bestOnDisk(), 250) << "the pending progress reached the disk";

    // Nothing pending: the background writes nothing.
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    EXPECT_EQ(writes, 3);
}
