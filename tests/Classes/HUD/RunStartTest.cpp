// The run's start over the HUD: the missions' release of the countdown, the
// 3-2-1-GO on stepped frames, what GO lets go, a stopped HUD staying inert,
// and the revive offer running out.
#include "HUD/HUDDefault.h"

#include "App/BGameManager.h"
#include "Progression/BimMissionManager.h"
#include "Classes/GameTestSupport.h"
#include "Scenes/Popup/SecondChance/SecondChancePopup.h"
#include "core/Layer.h"
#include "core/Truck.h"
#include "core/World.h"
#include "player/Player.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "core/Engine.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/nodes/Sprite.h"
#include "pf/audio/AudioEngine.h"
#include "App/BSoundManager.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// One stepped frame lasts a sixtieth of a second, so 60 frames should make a second. Summed floats
// can land just short of the whole, which is why the frame counts below keep a frame or two of
// margin around each second.
constexpr float kFrame = 1.0f / 60.0f;

// Each test gets a world with a runner and a stopped truck, plus a HUD already in the running
// scene but not started. Tests call start() themselves, since the HUD reacts to notifications only
// between start() and stop().
class RunStart : public testing::Test {
protected:
    // The order matters: the world gets its runner and truck before the game manager receives it,
    // and the HUD is created after that. The post spy goes in last, so posts made while building
    // are not in the recorded list.
    void SetUp() override
    {
        // The HUD's sausage row reads the item catalogue at build.
        environment = std::make_unique<gametest::GameEnvironment>();
        scene = bimtest::runScene();
        game = BGameManager::sharedBManager();
        auto* world = new vantelo_mzk::World();
        world->init();
        world->buildLayers();
        runner = vantelo_mzk::Player::create();
        // A runner well away from zero gives the tests a real position to measure the truck's gap
        // from.
        runner->setPositionX(2000.0f);
        world->getLayer(4)->addChild(runner);
        world->setPlayer(runner);
        truck = vantelo_mzk::Truck::create();
        // The truck begins stopped, so a later true from isStarted() is the work of the GO.
        truck->stop();
        truck->retain(); // the world keeps the reference it is handed
        world->setTruck(truck);
        game->setWorld(world);
        // The game manager holds the world from setWorld() on, so the creating reference can go.
        // The runner and truck pointers stay usable as long as that world lives.
        world->release();
        // Touch is off at first, so the countdown test can see GO switch it on.
        game->setTouchSensitive(false);
        hud = HUDDefault::create();
        scene->addChild(hud);
        pf::NotificationCenter::shared()->setPostSpy(
            [this](const std::string& name, pf::Ref*) { posted.push_back(name); });
    }
    // The spy's lambda captures this fixture, so it has to be removed before the fixture goes.
    // Removing it before the world is cleared also keeps teardown posts out of the list.
    void TearDown() override
    {
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        game->setWorld(nullptr);
    }

    // Keeps the order of posting and any repeats, so comparing the result checks sequence and
    // count together. With A, X, B, A posted and the names A and B asked for, it returns A, B, A.
    std::vector<std::string> postedOf(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> found;
        for (const std::string& name : posted)
            if (std::find(names.begin(), names.end(), name) != names.end()) found.push_back(name);
        return found;
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    pf::Scene* scene = nullptr;
    BGameManager* game = nullptr;
    vantelo_mzk::Player* runner = nullptr;
    vantelo_mzk::Truck* truck = nullptr;
    // The scene owns the HUD. Tests that need a fresh one remove this from the scene, create
    // another and point the field at it.
    HUDDefault* hud = nullptr;
    std::vector<std::string> posted;
};

TEST_F(RunStart, TheMissionsReleaseTheCountdownWithoutABanner)
{
    // The missions read their counters from the save document at creation.
    BimMissionManager::getInstance();
    // The HUD has to be started before the post below, because the missions' answer reaches it as
    // a notification that it hears only while running.
    hud->start();
    pf::NotificationCenter::shared()->postNotification("EnvironmentTransitionStartNotificationBegin");
    EXPECT_EQ((std::vector<std::string>{"BGameManager::kHUDPermanentShowIndicatorNotification",
                                        "kEnvironmentTransitionStartNotificationshowMushroom",
                                        "HUDDefault::kHUDDefaultStartCountDownNotification"}),
              postedOf({"BGameManager::kHUDPermanentShowIndicatorNotification",
                        "kEnvironmentTransitionStartNotificationshowMushroom",
                        "HUDDefault::kHUDDefaultStartCountDownNotification"}));
    // No frame is stepped in this test, so the 3 shows that the whole chain, from the transition's
    // begin through the missions to the HUD, runs inside the one post.
    EXPECT_EQ(3, hud->getCountdownNumber());
}

TEST_F(RunStart, CountsThreeTwoOneThenGoLetsTheTruckChase)
{
    hud->start();
    pf::NotificationCenter::shared()->postNotification(HUDDefault::kHUDDefaultStartCountDownNotification);
    std::vector<int> shown;
    int frames = 0;
    // The cap of 600 frames turns a countdown that never reaches GO into a failed test instead of
    // an endless loop.
    while (!hud->hasSaidGo() && frames < 600) {
        const int number = hud->getCountdownNumber();
        // Only changes are kept, so some sixty readings of 3 leave a single entry. The number is
        // read before the step, so the value after GO never enters the list.
        if (shown.empty() || shown.back() != number) shown.push_back(number);
        pf::test::step(kFrame);
        ++frames;
    }
    EXPECT_EQ((std::vector<int>{3, 2, 1}), shown);
    // Each step comes on the frame after its second of unpaused time is complete.
    EXPECT_NEAR(183, frames, 2) << "one number a second";

    // The gap is a number of blocks turned into scaled screen units. GO puts the truck exactly
    // this far behind the runner and also stores it as the truck's distance to the player.
    const float distance = HUDDefault::kTruckStartBlocks * game->getBlockSize() * game->getScale();
    EXPECT_FLOAT_EQ(runner->getPositionX() - distance, truck->getPositionX());
    EXPECT_FLOAT_EQ(distance, truck->getDistanceToPlayer());
    EXPECT_TRUE(truck->getCanCatch());
    EXPECT_TRUE(truck->isStarted());
    EXPECT_TRUE(game->getTouchSensitive());
    EXPECT_TRUE(game->getBeginNotif());
    // Filters the list again on each call, so the same lambda shows the posts up to that moment.
    const auto starts = [this] {
        return postedOf({"EnvironmentTransitionStartNotification", "EnvironmentTransitionStartNotificationCountDown"});
    };
    EXPECT_EQ((std::vector<std::string>{"EnvironmentTransitionStartNotification"}), starts());
    // The second notification follows GO by one second: it is still absent after 59 frames and
    // there after 61.
    pf::test::runFrames(59, kFrame);
    EXPECT_EQ(1u, starts().size());
    pf::test::runFrames(2, kFrame);
    EXPECT_EQ((std::vector<std::string>{"EnvironmentTransitionStartNotification",
                                        "EnvironmentTransitionStartNotificationCountDown"}),
              starts());
}

TEST_F(RunStart, AHudIsInertUntilStartedAndAfterItStops)
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->postNotification(HUDDefault::kHUDDefaultStartCountDownNotification);
    EXPECT_EQ(0, hud->getCountdownNumber());
    hud->start();
    center->postNotification(HUDDefault::kHUDDefaultStartCountDownNotification);
    hud->stop();
    EXPECT_FALSE(center->isObserving(hud, HUDDefault::kHUDDefaultStartCountDownNotification));
    // Five seconds would be ample for the three numbers, so a countdown that survived stop() would
    // have said GO by now.
    pf::test::runFrames(300, kFrame);
    EXPECT_FALSE(hud->hasSaidGo());
    EXPECT_FALSE(truck->isStarted());
}

TEST_F(RunStart, AnUnansweredReviveOfferEndsTheRun)
{
    SecondChancePopup* popup = SecondChancePopup::create(1);
    scene->addChild(popup);
    // The offer lasts five seconds, or 300 frames. At 299 the run must still be alive and at 301
    // it must have ended. The two further seconds below show that the end is not posted again.
    pf::test::runFrames(299, kFrame);
    EXPECT_TRUE(postedOf({"GameEndedNotification"}).empty());
    pf::test::runFrames(2, kFrame);
    EXPECT_EQ(1u, postedOf({"GameEndedNotification"}).size());
    pf::test::runFrames(120, kFrame);
    EXPECT_EQ(1u, postedOf({"GameEndedNotification"}).size()) << "once";
}

TEST_F(RunStart, TheCountdownPicturesFollowUnpausedSecondsAndABoosterEndsThem)
{
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
    pf::FileUtils::shared()->setSearchPaths({"assets/data/ld", "assets"});
    // The HUD from SetUp was built before the content paths were set, so it is replaced by one
    // that can find its pictures.
    scene->removeChild(hud, true);
    hud = HUDDefault::create();
    scene->addChild(hud);
    vantelo_mzk::Engine* engine = vantelo_mzk::Engine::create();
    // This reference is the test's own. It is released at the end, after the game manager has been
    // told to forget the engine.
    engine->retain();
    game->setEngine(engine);
    hud->start();
    ASSERT_NE(hud->getHudBatchNodeSausage(), nullptr);
    EXPECT_FLOAT_EQ(hud->getHudBatchNodeSausage()->getPositionY(), 100 * game->getScale()) << "above the screen";

    // One row of the table: set the pause state, run the frames, then compare the picture and the
    // number.
    struct Step {
        int frames;
        bool paused;
        const char* frame;
        int number;
    };
    // Unpaused frames add up to 63, 124, 185 and 246, each just past a change due at about 61,
    // 122, 183 and 244. The 120 paused frames add nothing, so the 2 stays. The last change removes
    // the GO picture.
    const Step steps[] = {
        // A step lands on the frame after its second: one tick of float sums either way.
        {0, false, "start-3.png", 3},  {63, false, "start-2.png", 2},  {120, true, "start-2.png", 2},
        {61, false, "start-1.png", 1}, {61, false, "start-go.png", 0}, {61, false, "", 0},
    };
    pf::NotificationCenter::shared()->postNotification(HUDDefault::kHUDDefaultStartCountDownNotification);
    for (const Step& step : steps) {
        engine->setPause(step.paused);
        pf::test::runFrames(step.frames, kFrame);
        SCOPED_TRACE(step.frame);
        EXPECT_EQ(hud->getChronoFrame(), step.frame);
        EXPECT_EQ(hud->getCountdownNumber(), step.number);
    }
    EXPECT_TRUE(hud->getGameStarted());

    // A booster eaten before GO ends the countdown at once, without GO.
    scene->removeChild(hud, true);
    hud = HUDDefault::create();
    scene->addChild(hud);
    hud->start();
    // The first HUD's posts are dropped, so the comparison below sees only this countdown.
    posted.clear();
    pf::NotificationCenter::shared()->postNotification(HUDDefault::kHUDDefaultStartCountDownNotification);
    // Seventy frames are a little over a second, so the countdown is cut off at the 2.
    pf::test::runFrames(70, kFrame);
    hud->hideChrono();
    EXPECT_EQ(hud->getChronoFrame(), "");
    pf::test::runFrames(300, kFrame);
    EXPECT_EQ(postedOf({"EnvironmentTransitionStartNotification", "EnvironmentTransitionStartNotificationCountDown"}),
              std::vector<std::string>{"EnvironmentTransitionStartNotificationCountDown"});
    EXPECT_FALSE(hud->hasSaidGo());
    game->setEngine(nullptr);
    engine->release();
}

TEST_F(RunStart, TheTruckWarningFollowsTheGapBands)
{
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
    pf::FileUtils::shared()->setSearchPaths({"assets/data/ld", "assets"});
    BSoundManager::sharedSoundManager()->setEffectsVolume(1.0f);
    // One truck position and what the HUD must show one frame later. The warning depends on
    // earlier gaps as well as the present one, so the order within a case matters.
    struct Gap {
        float metres;
        bool shown;
        float scale; // over the game scale
        bool veryNear;
    };
    struct Case {
        const char* name;
        std::vector<Gap> gaps;
        int enemyAlerts;
        int veryNearAlerts;
    };
    // In the first case the icon appears at 9, holds at 11 and goes at 13. Coming back to 9 does
    // not bring it up again, but 7.5 does, so there are two enemy alerts. In the second it never
    // disappears, which makes one enemy alert, while the very near state holds at 5, ends by 8.5
    // and is entered again at 1, which makes two.
    const Case cases[] = {
        {"far band, out and back",
         {{9, true, 0.6f, false},
          {11, true, 0.6f, false},
          {13, false, 0.6f, false},
          {9, false, 0.6f, false},
          {7.5f, true, 0.8f, false}},
         2,
         0},
        {"full size holds until 8",
         {{2, true, 1.0f, true},
          {5, true, 1.0f, true},
          {2, true, 1.0f, true},
          {8.5f, true, 0.6f, false},
          {1, true, 1.0f, true}},
         1,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh HUD per case keeps the band reached in one case from affecting the next.
        scene->removeChild(hud, true);
        hud = HUDDefault::create();
        scene->addChild(hud);
        hud->start();
        ASSERT_NE(hud->getWarningSprite(), nullptr);
        pf::NotificationCenter::shared()->postNotification("EnvironmentTransitionStartNotification");
        // Cleared after the start, so sounds played by starting the HUD or the run are not counted
        // as alerts.
        pf::AudioEngine::shared()->clearCalls();
        // A metre is two blocks wide at the game's scale.
        const float metre = 2.0f * static_cast<float>(game->getBlockSize()) * game->getScale();
        for (const Gap& gap : c.gaps) {
            SCOPED_TRACE(gap.metres);
            truck->setPositionX(runner->getPositionX() - gap.metres * metre);
            pf::test::step(kFrame);
            EXPECT_EQ(hud->getWarningSprite()->isVisible(), gap.shown);
            EXPECT_FLOAT_EQ(hud->getWarningScale(), gap.scale * game->getScale());
            EXPECT_EQ(hud->isTruckVeryNear(), gap.veryNear);
        }
        int enemy = 0;
        int veryNear = 0;
        for (const pf::AudioEngine::Call& call : pf::AudioEngine::shared()->calls()) {
            // The audio log holds other operations too; only those with "play" in their name
            // count.
            if (call.op.find("play") == std::string::npos) continue;
            if (call.name == BSoundManager::kFXAlertTruckEnnemy) ++enemy;
            if (call.name == BSoundManager::kFXAlertTruckVeryNear) ++veryNear;
        }
        EXPECT_EQ(enemy, c.enemyAlerts);
        EXPECT_EQ(veryNear, c.veryNearAlerts);
    }
    BSoundManager::sharedSoundManager()->setEffectsVolume(0.0f);
}

TEST_F(RunStart, TheRowSlidesInAtGoAndOutForAVehicle)
{
    const float s = game->getScale();
    // The flag lives in the shared game manager, so it is set back at the end of the test.
    game->setFtuIsCompleted(true);
    hud->start();
    pf::Node* row = hud->getHudNode();
    EXPECT_FLOAT_EQ(row->getPositionY(), 100 * s) << "above the screen before the run";
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->postNotification("EnvironmentTransitionStartNotification");
    // The slide must be over within 0.9 seconds, both on the way in and on the way out.
    pf::test::run(0.9f, kFrame);
    EXPECT_FLOAT_EQ(row->getPositionY(), 0);
    center->postNotification("SpecialStateStartNotification");
    pf::test::run(0.9f, kFrame);
    EXPECT_FLOAT_EQ(row->getPositionY(), 100 * s);
    hud->stop();
    // This post would ask for the row back. The HUD has been stopped, so the row must stay above
    // the screen.
    center->postNotification("BGameManager::kHUDDefaultShowHUDAfterMush");
    pf::test::run(0.9f, kFrame);
    EXPECT_FLOAT_EQ(row->getPositionY(), 100 * s) << "a stopped HUD does not react";
    game->setFtuIsCompleted(false);
}

} // namespace
