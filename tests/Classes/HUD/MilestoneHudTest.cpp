// The permanent HUD's milestone gauge on stepped frames, the last pass
// taking it away mid-walk, the celebration's phases and the timed gauge.
#include "HUD/HUDMileStone.h"
#include "HUD/HUDPermanent.h"
#include "HUD/MilestoneJauge.h"

#include "App/BGameManager.h"
#include "Run/BTruck.h"
#include "Classes/GameTestSupport.h"
#include "Progression/MilestonesManager.h"
#include "core/Engine.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/ProgressTimer.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "support/RunningScene.h"
#include "support/ShownNodes.h"
#include "support/TempDir.h"

#include <json/reader.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMilestoneDisplayTag = 55; // where the rules add the display

using gametest::parse;

// Notes the id of each pass in the order it is told, which shows whether a listener placed behind
// the gauge is still reached.
struct PassRecorder : MilestonesManagerListener {
    void milestonesManagerMilestonePassCallback(Milestone* milestone, vantelo_mzk::Object*) override
    {
        passes.push_back(milestone->getID());
    }
    std::vector<int> passes;
};

// Each test starts with two milestones, at 100 and 300 metres, and with neither reached. Only the
// second has a suit, which decides whether a celebration shows a hat.
class MilestoneHud : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        scene = bimtest::runScene();
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
        pf::FileUtils::shared()->setSearchPaths({"assets/data/ld", "assets"});
        game = BGameManager::sharedBManager();
        manager = MilestonesManager::sharedManager();
        world = new vantelo_mzk::World();
        player = vantelo_mzk::Player::create();
        // The fixture holds its own reference to the player, and TearDown gives it back after the
        // world has let go of the player.
        player->retain();
        world->setPlayer(player);
        game->setWorld(world);
        // The game manager is shared between tests, so the reached milestones are cleared before
        // init chooses the next one from them.
        game->setMilestonesID({});
        manager->load(parse(R"([{"id": 1, "distance": 100, "multiplier": 0.5},
                                {"id": 2, "distance": 300, "suit": "knight"}])"));
        manager->init();
        s = game->getScale();
        win = pf::Director::shared()->getWinSize();
        // The spy captures the fixture, so TearDown removes it before anything else can post to a
        // fixture that is going away.
        pf::NotificationCenter::shared()->setPostSpy(
            [this](const std::string& name, pf::Ref*) { posted.push_back(name); });
    }
    void TearDown() override
    {
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        // The listener list is static while the recorder is a member of the fixture, so the list
        // must not keep a pointer to it once the test ends.
        MilestonesManager::removeListener(&recorder);
        // The nodes go, and one more frame runs, while the world and the player still exist,
        // because the HUD may use them until it is gone.
        scene->removeAllChildrenWithCleanup(true);
        pf::test::step(kFrame);
        game->setWorld(nullptr);
        world->setPlayer(nullptr);
        player->release();
        world->release();
    }
    void runTo(int metres)
    {
        game->setGameRunning(true);
        // The distance is not set directly. The player is placed at the matching pixel position
        // and the game's update works out the metres from it, which the assertion confirms before
        // the HUD gets its frame.
        player->setPositionX(static_cast<float>(game->convertDistanceIntoPixels(metres)));
        game->update(kFrame);
        ASSERT_EQ(game->getDistance(), metres);
        pf::test::step(kFrame);
    }
    // What the manager's step does on a pass: the milestone joins the reached
    // ones, the manager moves on, then tells its listeners.
    void pass(int id)
    {
        // This is a copy, so the new id counts only once the list is handed back. Init has to
        // follow that, because it picks the next milestone from the reached ones.
        std::vector<int> reached = game->getMilestonesID();
        reached.push_back(id);
        game->setMilestonesID(reached);
        // Moving on before the listeners are told lets the gauge put the next distance on its sign
        // while it handles the pass.
        manager->init();
        manager->triggerMilestonePass(manager->getById(id), nullptr);
    }
    HUDPermanent* buildHud()
    {
        HUDPermanent* hud = HUDPermanent::create();
        EXPECT_NE(hud, nullptr);
        scene->addChild(hud);
        return hud;
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    pf::Scene* scene = nullptr;
    BGameManager* game = nullptr;
    MilestonesManager* manager = nullptr;
    vantelo_mzk::World* world = nullptr;
    vantelo_mzk::Player* player = nullptr;
    PassRecorder recorder;
    float s = 1.0f;
    pf::Size win;
    std::vector<std::string> posted;
};

TEST_F(MilestoneHud, GaugeFillsFromZeroWobblesOnceAtEightyPercentAndStartsAgainAtThePass)
{
    HUDPermanent* hud = buildHud();
    MilestoneJauge* gauge = hud->getMilestoneGauge();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getPosition(), pf::Point(win.width / 2, 20 * s));
    EXPECT_FLOAT_EQ(gauge->getScale(), s);
    EXPECT_EQ(gauge->getSignLabel()->getString(), "100");
    EXPECT_FALSE(gauge->getContainerWithSignSprite()->isVisible());

    // The first milestone is at 100 metres and the gauge starts from zero, so metres and percent
    // are the same number here. 79 and 80 lie on either side of the point where the sign starts to
    // wobble.
    struct Case {
        int metres;
        float percent;
        bool shaking;
    };
    for (const Case& c :
         {Case{0, 0, false}, Case{50, 50, false}, Case{79, 79, false}, Case{80, 80, true}, Case{95, 95, true}}) {
        runTo(c.metres);
        EXPECT_NEAR(gauge->getFillBar()->getPercentage(), c.percent, 0.01f) << c.metres << " m";
        EXPECT_EQ(gauge->isSignShaking(), c.shaking) << c.metres << " m";
    }
    // The glow follows the fill: 0.95 * 210 is 199.5, which the cast cuts to 199.
    EXPECT_EQ(gauge->getFx1Sprite()->getOpacity(), static_cast<unsigned char>(0.95f * 210)) << "glow fades in";
    // The walk has had two updates above the threshold, at 80 and 95 metres, so a wobble started
    // on each of them would show as a second action.
    EXPECT_EQ(pf::test::describeActions(gauge->getSignNode()).size(), 1u) << "one wobble, not one per frame";

    runTo(100);
    pass(1);
    EXPECT_EQ(gauge->getPassedSignLabel()->getString(), "100");
    EXPECT_EQ(gauge->getSignLabel()->getString(), "300");
    EXPECT_FALSE(gauge->isSignShaking());
    // The wobble is stopped wherever it happens to be, so the sign has to be turned upright again.
    EXPECT_FLOAT_EQ(gauge->getSignNode()->getRotation(), 0);
    EXPECT_EQ(gauge->getFx1Sprite()->getOpacity(), 0);
    EXPECT_TRUE(gauge->getPassedSignNode()->isVisible());
    EXPECT_EQ(pf::test::describeActionsText(gauge->getEmptyingBar()), "ScaleTo tag=-1 0.00/0.50");

    // The gauge now measures from 100 to 300 metres, so 200 metres is (200 - 100) / (300 - 100),
    // or half.
    runTo(200);
    EXPECT_NEAR(gauge->getFillBar()->getPercentage(), 50, 0.01f) << "from the passed milestone to the next";
    // This outlasts the half second of the emptying bar, after which the passed sign gives way to
    // the new one.
    pf::test::run(0.6f, kFrame);
    EXPECT_FALSE(gauge->getPassedSignNode()->isVisible());
    EXPECT_TRUE(gauge->getContainerWithSignSprite()->isVisible());
}

TEST_F(MilestoneHud, LastPassRemovesTheGaugeWhileTheWalkGoesOn)
{
    HUDPermanent* hud = buildHud();
    ASSERT_NE(hud->getMilestoneGauge(), nullptr);
    pass(1);
    // The gauge registered itself when the HUD was built, so the recorder comes behind it. If the
    // gauge's removal disturbed the walk over the list, the recorder would be the one skipped.
    MilestonesManager::addListener(&recorder); // after the gauge in the list
    runTo(300);
    pass(2);
    EXPECT_EQ(hud->getMilestoneGauge(), nullptr);
    EXPECT_EQ(recorder.passes, std::vector<int>{2}) << "listeners after the gauge still told";
    EXPECT_FALSE(hud->MilestoneJauge_noMoreMilestones()) << "nothing left to remove";
    pf::test::step(kFrame);
    // The cast gives the recorder the list's element type, so that the pointers can be compared. A
    // count of one means the removal neither dropped nor doubled it.
    EXPECT_EQ(std::count(MilestonesManager::getListeners().begin(), MilestonesManager::getListeners().end(),
                         static_cast<MilestonesManagerListener*>(&recorder)),
              1);
    EXPECT_EQ(MilestonesManager::getListeners().size(), 2u) << "the rules and the recorder; the gauge is gone";
}

TEST_F(MilestoneHud, NoMilestoneLeftNoGaugeAndZeroSpanFillsWhole)
{
    // With both ids reached, init finds no next milestone and the HUD is built without a gauge.
    game->setMilestonesID({1, 2});
    manager->init();
    HUDPermanent* bare = buildHud();
    EXPECT_EQ(bare->getMilestoneGauge(), nullptr);
    EXPECT_FALSE(bare->MilestoneJauge_noMoreMilestones());

    // A milestone at 0 metres leaves a span of zero to divide by, and the gauge is expected to
    // count as full.
    manager->load(parse(R"([{"id": 1, "distance": 0}])"));
    game->setMilestonesID({});
    manager->init();
    HUDPermanent* hud = buildHud();
    ASSERT_NE(hud->getMilestoneGauge(), nullptr);
    runTo(0);
    EXPECT_FLOAT_EQ(hud->getMilestoneGauge()->getFillBar()->getPercentage(), 100) << "a milestone at 0 m";
}

TEST_F(MilestoneHud, CelebrationPhasesCountUnpausedTimeAndGiveTheRunBack)
{
    game->setDestroyBrickForMilestone(true);
    BTruck* truck = BTruck::create();
    truck->retain(); // the world keeps the reference it is handed
    world->setTruck(truck);
    // The truck gets a limit here so that its return to zero at the end of the celebration can be
    // seen.
    ASSERT_TRUE(truck->setMaxPosition(5000));
    pass(1);
    // The game rules add the display on the pass.
    auto* display = dynamic_cast<HUDMileStone*>(scene->getChildByTag(kMilestoneDisplayTag));
    ASSERT_NE(display, nullptr);
    // The count is read before the first frame, since that frame raises it.
    const int accelerators = game->getNbAccelerator();

    pf::test::step(kFrame);
    EXPECT_EQ(display->getPhase(), 2);
    EXPECT_GT(game->getNbAccelerator(), accelerators) << "the bonus is raised at once";

    // The new accelerator count flies to the permanent HUD's multiplier, then goes out at 0.5 s.
    const std::string count = std::to_string(accelerators + 1);
    // With the first frame this makes about 0.37 seconds, so the count has arrived at the
    // multiplier but has not yet gone out. The next 0.2 seconds take it past 0.5.
    pf::test::run(0.35f, kFrame);
    const bimtest::ShownNodes flying = bimtest::ShownNodes(display).ofKind("Label").withText(count);
    ASSERT_TRUE(flying.one()) << bimtest::ShownNodes(display);
    EXPECT_EQ(flying.one()->position, pf::Point(win.width - 57 * s, win.height - 17 * s));
    EXPECT_EQ(flying.one()->font, "data/fonts/KomikaAxisUniversal.ttf");
    EXPECT_EQ(flying.one()->fontSize, 10);
    EXPECT_EQ(flying.one()->scaleX, s);
    EXPECT_EQ(flying.one()->opacity, 255);
    const std::optional<bimtest::ShownNode> icon = bimtest::ShownNodes(display).withFrame("accmilestone.png").one();
    ASSERT_TRUE(icon) << bimtest::ShownNodes(display);
    EXPECT_EQ(icon->position, pf::Point(win.width - 53 * s, win.height - 17 * s));
    pf::test::run(0.2f, kFrame);
    EXPECT_TRUE(bimtest::ShownNodes(display).withText(count).opaque().empty()) << bimtest::ShownNodes(display);

    pf::test::run(1.45f + kFrame, kFrame); // two seconds in all, one tick either way for float sums
    ASSERT_EQ(display->getPhase(), 5);
    ASSERT_NE(display->getCongratsLabel(), nullptr);
    EXPECT_EQ(display->getCongratsLabel()->getPosition(), pf::Point(win.width / 2, win.height / 1.25f));
    EXPECT_EQ(std::count(posted.begin(), posted.end(), BGameManager::kpassMilestoneInGameNotification), 1);
    ASSERT_NE(display->getMilestoneNode(), nullptr);
    pf::test::run(0.5f, kFrame);
    // Milestone 1 has no suit, so none of the children is a costume or a hat.
    EXPECT_EQ(display->getMilestoneNode()->getChildrenCount(), 3u) << "sign, distance and gift; no costume, no hat";

    // The phases so far ran without an engine. One is needed only now, to pause the run.
    vantelo_mzk::Engine* engine = vantelo_mzk::Engine::create();
    engine->retain();
    game->setEngine(engine);
    engine->setPause(true);
    pf::test::run(5.0f, kFrame);
    EXPECT_EQ(display->getPhase(), 5) << "paused time does not count";
    engine->setPause(false);
    // The 0.5 seconds before the pause and these 3.6 make 4.1 of unpaused time, enough to reach
    // phase 6. Had the paused five seconds counted, the phase would have changed during the pause.
    pf::test::run(3.6f, kFrame);
    ASSERT_EQ(display->getPhase(), 6);
    ASSERT_NE(display->getNextMilestoneLabel(), nullptr);
    EXPECT_EQ(display->getNextMilestoneLabel()->getString(), "300M");
    EXPECT_EQ(display->getMilestoneNode()->getParent(), nullptr);

    // The rules remove the display when it finishes, so a reference is held to read its phase and
    // parent afterwards.
    display->retain();
    pf::test::run(3.1f, kFrame);
    EXPECT_EQ(display->getPhase(), 0);
    EXPECT_EQ(display->getParent(), nullptr) << "the rules take it off on its notification";
    EXPECT_FALSE(game->getDestroyBrickForMilestone());
    EXPECT_EQ(truck->getMaxPosition(), 0) << "the truck may come on again";
    display->release();
    // The game lets go of the engine before the last reference held here is released.
    game->setEngine(nullptr);
    engine->release();
}

TEST_F(MilestoneHud, LastMilestoneCelebrationEndsThreeSecondsEarlierWithTheHat)
{
    pass(1);
    pass(2);
    HUDMileStone* display = HUDMileStone::create(manager->getById(2), nullptr);
    scene->addChild(display, 0, kMilestoneDisplayTag);
    // This is past the two seconds of the opening phases, so the milestone's node has been built.
    pf::test::run(2.6f, kFrame);
    ASSERT_NE(display->getMilestoneNode(), nullptr);
    bool hat = false;
    // The hat is recognised by its frame name, which carries the milestone's suit. The children
    // are of mixed kinds, so those that are not sprites are passed over.
    for (pf::Node* child : display->getMilestoneNode()->getChildren())
        if (auto* sprite = dynamic_cast<pf::Sprite*>(child))
            hat = hat || sprite->getFrameName() == "milestone_knight-00.png";
    EXPECT_TRUE(hat);
    display->retain();
    const int frames = pf::test::runUntil([display] { return display->getPhase() == 0; }, 600);
    EXPECT_TRUE(frames);
    // No milestone follows this one, so the label announcing the next distance is never made.
    EXPECT_EQ(display->getNextMilestoneLabel(), nullptr);
    EXPECT_EQ(display->getParent(), nullptr);
    display->release();
}

TEST_F(MilestoneHud, TimedGaugeLabelOnlyGoesDownThroughAPeriod)
{
    game->setFtuIsCompleted(true);
    HUDPermanent* hud = buildHud();
    hud->start();
    ASSERT_NE(hud->getTimerGauge(), nullptr);
    ASSERT_NE(hud->getTimerLabel(), nullptr);
    hud->updateJauge(0);
    EXPECT_FALSE(hud->getTimerGauge()->isVisible()) << "updates while hidden change nothing";
    EXPECT_EQ(hud->getTimerLabel()->getString(), "");

    hud->startJauge(2.5f);
    EXPECT_TRUE(hud->getTimerGauge()->isVisible());
    EXPECT_EQ(hud->getTimerLabel()->getString(), "2") << "truncated at the start";
    // After the start the seconds are rounded up, but the label may not rise again: 2.4 would give
    // 3 and stays at the 2 already shown, while 0.2 still shows 1. The ring is the share of the
    // 2.5 seconds left, so 1.5 gives 60 percent. Reaching zero hides the gauge.
    struct Left {
        float seconds;
        const char* shown;
        float percent;
        bool visible;
    };
    for (const Left& left : {Left{2.4f, "2", 96, true}, Left{1.5f, "2", 60, true}, Left{1.0f, "1", 40, true},
                             Left{0.2f, "1", 8, true}, Left{0.0f, "0", 0, false}}) {
        SCOPED_TRACE(left.seconds);
        hud->updateJauge(left.seconds);
        EXPECT_EQ(hud->getTimerLabel()->getString(), left.shown);
        EXPECT_NEAR(hud->getTimerRing()->getPercentage(), left.percent, 0.01f);
        EXPECT_EQ(hud->getTimerGauge()->isVisible(), left.visible);
    }

    // The gauge's place depends on whether the tutorial is completed, and it is chosen when a
    // period starts.
    game->setFtuIsCompleted(false);
    hud->startJauge(3);
    EXPECT_EQ(hud->getTimerGauge()->getPosition(), pf::Point(win.width / 2, win.height / 2)) << "tutorial: centred";
    hud->stop();
}

} // namespace
