// The run's world: who it places where, and the order of one fixed tick.
#include "Run/BWorld.h"

#include "Run/BEnvironmentManager.h"
#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "Run/BPlayer.h"
#include "Run/BTruck.h"
#include "Classes/GameTestSupport.h"
#include "Classes/HeroContentFixture.h"
#include "Progression/MilestonesManager.h"

#include "core/Camera.h"
#include "core/Engine.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "player/Player.h"
#include "world/EnvironmentTransition.h"
#include "world/EnvironmentTransitionTypes.h"
#include "world/EnvironmentTransitionsManager.h"
#include "world/ModelsLoader.h"

#include "pf/audio/AudioEngine.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Frame.h"

#include "pf/nodes/Sprite.h"
#include "pf/scene/Scene.h"

#include "skeletal/animation/WorldClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gametest::HeroContentFixture;

// Each test gets a new world that is registered with the shared game manager and added to the
// scene, but not yet filled. The test then chooses between initialize(), which brings the game's
// own hero and truck, and buildLayers(), which lets it put in a plain runner.
class BWorldTest : public HeroContentFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the scene used below comes from it.
        HeroContentFixture::SetUp();
        game = BGameManager::sharedBManager();
        bworld = BWorld::create();
        game->setWorld(bworld);
        scene->addChild(bworld);
    }

    BGameManager* game = nullptr;
    BWorld* bworld = nullptr;
};

// What the clock and the milestones saw of the run, in order.
struct TickOrder final : skeletal::IAnimatable, MilestonesManagerListener {
    // The entry holds the distance at the moment of the call, which is what makes the order
    // visible: a clock called before the engine still reads the distance of the tick before.
    void advanceTime(float) override { events.push_back("clock at " + std::to_string(game->getDistance()) + " m"); }
    void milestonesManagerStopPassCallback(Milestone*, vantelo_mzk::Object*) override
    {
        events.push_back("stop at " + std::to_string(game->getDistance()) + " m");
    }
    // Must be set before the object is registered anywhere, since both callbacks read the distance
    // through it without a null check.
    BGameManager* game = nullptr;
    std::vector<std::string> events;
};

} // namespace

TEST_F(BWorldTest, InitializePlacesTheGamesHeroInLayerFourAndKeepsItsTruckOffTheSceneGraph)
{
    bworld->initialize();
    // The cast gives null for a plain Player, so this also checks that the world made the game's
    // own hero class.
    auto* hero = dynamic_cast<BPlayer*>(bworld->getPlayer());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getParent(), bworld->getLayer(4));
    EXPECT_EQ(bworld->getCamera()->getTarget(), hero);
    auto* truck = dynamic_cast<BTruck*>(bworld->getTruck());
    ASSERT_NE(truck, nullptr);
    // The truck has no parent while its sprite sits in layer 2, so the two are linked by the
    // truck's own code and not by the node tree.
    EXPECT_EQ(truck->getParent(), nullptr);
    ASSERT_NE(truck->getTruckSprite(), nullptr);
    EXPECT_EQ(truck->getTruckSprite()->getParent(), bworld->getLayer(2));
    // The whole list is compared, so a second request made during initialize() would fail as well
    // as a missing one.
    const std::vector<int> started = {vantelo_mzk::EnvironmentTransitionTypes::Start};
    EXPECT_EQ(vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getRequestedTransitions(), started);
}

TEST_F(BWorldTest, EachTickAdvancesTheClockBeforeTheEngineAndChecksTheMilestonesAfterIt)
{
    gametest::GameEnvironment folder;
    // A single milestone at 2 m: the first tick must pass without a stop and the second must reach
    // it.
    MilestonesManager::sharedManager()->load(gametest::parse(R"([{"id": 1, "distance": 2}])"));
    MilestonesManager::sharedManager()->init();
    // The layers have to exist before the runner can be added to layer 4.
    bworld->buildLayers();
    vantelo_mzk::Player* runner = vantelo_mzk::Player::create();
    bworld->getLayer(4)->addChild(runner);
    bworld->setPlayer(runner);
    // The expected trace starts at 0 m, so the distance is reset before the run is switched on.
    game->reset();
    game->setGameRunning(true);

    TickOrder order;
    order.game = game;
    skeletal::WorldClock::clock().add(&order);
    MilestonesManager::addListener(&order);
    for (int metre = 1; metre <= 2; ++metre) {
        runner->setPositionX(32.0f * static_cast<float>(metre)); // 32 points a metre at scale 1
        // The first tick has the runner at 32 points: the clock still reads 0 m, then the distance
        // becomes 1 m. The second has him at 64: the clock reads 1 m, the distance becomes 2 m,
        // and only then does the milestone report its stop.
        bworld->update(gametest::kStep);
    }
    // The listener is a local, so both registrations must end before the test returns, or the
    // shared clock and milestone list would keep a dangling pointer.
    MilestonesManager::removeListener(&order);
    skeletal::WorldClock::clock().remove(&order);

    const std::vector<std::string> expected = {"clock at 0 m", "clock at 1 m", "stop at 2 m"};
    EXPECT_EQ(order.events, expected);
}

TEST_F(BWorldTest, OnTheSampleTrackTheTruckCatchesASlowedHeroOnce)
{
    gametest::GameEnvironment folder;
    game->setFtuIsCompleted(true);
    BEnvironmentManager::initManager();
    vantelo_mzk::ModelsLoader::loadObjectTypes();
    vantelo_mzk::ModelsLoader::loadSkins();
    vantelo_mzk::ModelsLoader::loadParticles();
    vantelo_mzk::ModelsLoader::loadEnvironments();
    bworld->initialize();
    // Straight into the run, as after the countdown.
    vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getCurrentTransition()->end();
    vantelo_mzk::Engine* engine = vantelo_mzk::Engine::create();
    engine->initialize();
    scene->addChild(engine);
    engine->start();
    BSoundManager::sharedSoundManager()->setEffectsVolume(1.0f);
    // Calls logged during the set-up are dropped, so the brake count below covers the chase alone.
    pf::AudioEngine::shared()->clearCalls();
    int caught = 0;
    // The spy writes to a local by reference and has to be removed before that local goes out of
    // scope.
    pf::NotificationCenter::shared()->setPostSpy([&caught](const std::string& name, pf::Ref*) {
        caught += name == vantelo_mzk::GameManager::kPlayerCatchedNotification ? 1 : 0;
    });

    vantelo_mzk::Player* hero = bworld->getPlayer();
    auto* truck = static_cast<BTruck*>(bworld->getTruck());
    // At four fifths of his top speed he is slower than the truck.
    hero->setCanRun(true);
    hero->slow(true);
    truck->start();
    truck->setCanCatch(true);
    truck->setPositionX(hero->getPositionX() - 300.0f);
    // Stops at the first catch; the limit of 1800 keeps a truck that never closes the gap from
    // hanging the test.
    EXPECT_TRUE(pf::test::runUntil([&caught] { return caught > 0; }, 60 * 30));
    // Two more seconds are run after the catch, so a repeated notification would push the count to
    // 2.
    pf::test::run(2.0f, gametest::kStep);
    pf::NotificationCenter::shared()->setPostSpy(nullptr);

    EXPECT_EQ(caught, 1);
    EXPECT_FALSE(truck->isStarted()) << "the catch stops the truck";
    EXPECT_FLOAT_EQ(truck->getTruckSprite()->getPositionX(), truck->getPositionX());
    int brakes = 0;
    for (const pf::AudioEngine::Call& call : pf::AudioEngine::shared()->calls())
        brakes += call.op == "playEffect" && call.name == BSoundManager::kFXTruckBreak ? 1 : 0;
    EXPECT_EQ(brakes, 1);
    BSoundManager::sharedSoundManager()->setEffectsVolume(0.0f);
    engine->stop();
}
