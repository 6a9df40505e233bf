/*
 * Checks how frame times become fixed world ticks, and what one world tick, a new world and a
 * world's destruction do and in which order. The engine tests put a counting world under a real
 * engine and feed it chosen frame lengths. The world tests use recording players, trucks and
 * scheduled objects that write to a log reached through a global pointer. That pointer must be set
 * before a recorder can be called, and it refers to a local of the running test.
 */
#include "core/Engine.h"

#include "components/MonitorComponent.h"
#include "components/MonitorManager.h"
#include "core/Camera.h"
#include "core/Layer.h"
#include "core/ScheduleManager.h"
#include "core/TimeoutManager.h"
#include "core/Truck.h"
#include "engine/doubles/EngineFixture.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantelo_mzk;
using enginetest::EngineFixture;

namespace {

// Counts the ticks the engine hands to the world.
class CountingWorld : public enginetest::TestWorld {
public:
    // The base update is not called, so a tick here does nothing but count. The callback runs last
    // because it may replace the world, after which this object must not be touched.
    void update(float dt) override
    {
        ++ticks;
        lastDt = dt;
        if (onTick) onTick();
    }
    int ticks = 0;
    float lastDt = 0.0f;
    std::function<void()> onTick;
};

class EngineTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        counting = new CountingWorld();
        counting->init();
        game->setWorld(counting);
        // The game now holds the remaining reference. A test that gives the game another world
        // therefore must not use the counting pointer afterwards.
        counting->release();
        engine = Engine::create();
        engine->initialize();
        scene->addChild(engine);
        engine->start();
    }

    CountingWorld* counting = nullptr;
    Engine* engine = nullptr;
};

} // namespace

TEST_F(EngineTest, StartMarksTheGameStartedAndStepsAtTheDirectorInterval)
{
    EXPECT_TRUE(game->getStarted());
    EXPECT_FLOAT_EQ(engine->getStep(), 1.0f / 60.0f);
    // Initializing again takes back the started mark that start() had set.
    engine->initialize();
    EXPECT_FALSE(game->getStarted());
}

TEST_F(EngineTest, RawFrameOfSeventyMillisecondsRunsTwoTicksAndKeepsTheRemainder)
{
    // 0.07 s is 4.2 steps of 1/60 s. A frame runs at most two ticks, yet all four whole steps
    // leave the accumulator, so the two surplus steps are dropped and about 0.0033 s remains.
    engine->update(0.07f);
    EXPECT_EQ(counting->ticks, 2);
    EXPECT_NEAR(engine->getAccumulator(), 0.07f - 4.0f / 60.0f, 1e-5f);
    EXPECT_FLOAT_EQ(counting->lastDt, engine->getStep());
}

TEST_F(EngineTest, ConstantFramesRunOneTickEach)
{
    for (int frame = 0; frame < 600; ++frame)
        engine->update(1.0f / 60.0f);
    // One tick of tolerance covers rounding in the float accumulator. The history stops growing at
    // 11 entries however many frames follow.
    EXPECT_NEAR(counting->ticks, 600, 1);
    EXPECT_EQ(engine->getHistorySize(), 11);
}

TEST_F(EngineTest, SmoothingStartsWithTheThirdFrame)
{
    // Two raw frames of 1/60 s, then a spike: its weight in the smoothed time is only 0.1.
    engine->update(1.0f / 60.0f);
    engine->update(1.0f / 60.0f);
    const float before = engine->getAccumulator();
    engine->update(0.5f);
    // Mean of the middle entry (1/60) blended with the raw 0.5 s.
    const float smoothed = 0.9f * (1.0f / 60.0f) + 0.1f * 0.5f;
    // The smoothed time is 0.015 + 0.05 = 0.065 s, or 3.9 steps. With almost nothing carried over,
    // n is 3, the cap allows two ticks for a total of 4, and about 0.015 s stays behind.
    const float total = before + smoothed;
    const int n = static_cast<int>(total / engine->getStep());
    EXPECT_EQ(counting->ticks, 2 + std::min(n, 2));
    EXPECT_NEAR(engine->getAccumulator(), total - static_cast<float>(n) * engine->getStep(), 1e-5f);
}

TEST_F(EngineTest, PauseFreezesHistoryAndAccumulator)
{
    // A frame of 0.01 s is shorter than a step, so it leaves time in the accumulator without a
    // tick.
    engine->update(0.01f);
    const float kept = engine->getAccumulator();
    engine->setPause(true);
    for (int i = 0; i < 5; ++i)
        engine->update(0.05f);
    EXPECT_EQ(engine->getHistorySize(), 1);
    EXPECT_FLOAT_EQ(engine->getAccumulator(), kept);
    EXPECT_EQ(counting->ticks, 0);
    engine->setPause(false);
    // The kept 0.01 s and the new 0.01 s make 0.02 s, just over one step. Had the paused frames
    // counted, their 0.25 s would have run ticks earlier.
    engine->update(0.01f);
    EXPECT_EQ(counting->ticks, 1);
}

TEST_F(EngineTest, FrameLoopDrivesTheEngineAndStopUnschedules)
{
    pf::test::step(1.0f / 60.0f);
    pf::test::step(1.0f / 60.0f);
    EXPECT_GE(counting->ticks, 1);
    const int ticks = counting->ticks;
    engine->stop();
    pf::test::step(1.0f / 60.0f);
    EXPECT_EQ(counting->ticks, ticks);
}

TEST_F(EngineTest, NoWorldRunsNoTick)
{
    game->setWorld(nullptr);
    // Returning at all is what is tested: the frame is long enough for ticks, but there is no
    // world to receive them.
    engine->update(0.1f);
    SUCCEED();
}

namespace {

std::vector<std::string>* g_order = nullptr;

class OrderPlayer : public Player {
public:
    void update(float dt) override
    {
        // Recorded before the real player update, which still runs so that the ground flag is
        // exercised by actual player code.
        g_order->push_back("player");
        Player::update(dt);
    }
};

class OrderTruck : public Truck {
public:
    void update(float) override { g_order->push_back("truck"); }
};

class OrderScheduled : public pf::Ref {
public:
    void update(float) override { g_order->push_back("schedule"); }
};

class OrderGame : public enginetest::TestGameManager {};

} // namespace

class WorldTickTest : public EngineFixture {};

TEST_F(WorldTickTest, TickRunsTheSubsystemsInOrder)
{
    std::vector<std::string> order;
    g_order = &order;

    // A fresh world whose placePlayer uses the recording player and truck.
    auto* orderWorld = enginetest::TestWorld::createUnplaced();
    auto* orderPlayer = new OrderPlayer();
    orderPlayer->init();
    orderPlayer->autorelease();
    orderWorld->nextPlayer = orderPlayer;
    auto* orderTruck = new OrderTruck();
    orderTruck->init();
    // Unlike the player, the truck is not autoreleased. The world takes over its creation
    // reference, so the test does not release it.
    orderWorld->nextTruck = orderTruck;
    game->setWorld(orderWorld);
    orderWorld->release();
    orderWorld->initialize();
    scene->addChild(orderWorld);

    auto* scheduled = new OrderScheduled();
    ScheduleManager::sharedManager()->addUpdateSchedule(scheduled);
    // Ten seconds is far longer than one tick, so the callback that runs on each update is reached
    // and the one for the end is not.
    TimeoutManager::sharedManager()->addTimeout(
        "order", 10.0f, [] {}, [](float) { g_order->push_back("timeout"); });

    const int gameUpdates = game->updates;
    game->setIsOnTheGround(true);
    orderWorld->update(kStep);
    EXPECT_EQ(order, (std::vector<std::string>{"player", "truck", "schedule", "timeout"}));
    EXPECT_EQ(game->updates, gameUpdates + 1);
    // Cleared before the player moves; nothing touched the ground in this tick.
    EXPECT_FALSE(game->getIsOnTheGround());

    // Removed from the manager before the release, so that no later tick can reach a deleted
    // object.
    ScheduleManager::sharedManager()->removeUpdateSchedule(scheduled);
    scheduled->release();
    g_order = nullptr;
}

TEST_F(WorldTickTest, CurrentAndNextBrickByThePlayersX)
{
    Brick* first = addBrick(0.0f, 100.0f);
    Brick* second = addBrick(100.0f, 100.0f);
    struct Case {
        float x;
        Brick* current;
        Brick* next;
    };
    // A brick covers its left edge but not its right one: 99.9 is still in the first and 100
    // already in the second. The last brick has no next one, and outside the row both answers are
    // null.
    const Case cases[] = {
        {0.0f, first, second},      {99.9f, first, second},    {100.0f, second, nullptr},
        {200.0f, nullptr, nullptr}, {-1.0f, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        player()->setPositionX(c.x);
        EXPECT_EQ(world->getCurrentBrick(), c.current) << c.x;
        EXPECT_EQ(world->getNextBrick(), c.next) << c.x;
    }
    // At scale 2 a brick spans twice its content width.
    game->setScale(2.0f);
    // At scale 1 this x would lie in the second brick; doubled, the first reaches from 0 to 200.
    player()->setPositionX(150.0f);
    EXPECT_EQ(world->getCurrentBrick(), first);
}

TEST_F(WorldTickTest, LayersAreNineTaggedByZOrder)
{
    for (int tag = 1; tag <= 9; ++tag) {
        ASSERT_NE(world->getLayer(tag), nullptr);
        EXPECT_EQ(world->getLayer(tag)->getZOrder(), tag);
    }
    EXPECT_EQ(player()->getParent(), world->getLayer(4));
    EXPECT_EQ(world->getCamera()->getTarget(), player());
    EXPECT_NE(world->getTruck(), nullptr);
    // The run starts with the start transition.
    EXPECT_EQ(EnvironmentTransitionsManager::sharedManager()->getRequestedTransitions(), std::vector<int>{1});
}

namespace {

struct TeardownLog {
    std::vector<std::string> steps;
    bool environmentClearedFirst = false;
};
TeardownLog* g_teardown = nullptr;

class TeardownPlayer : public Player {
public:
    void clear() override
    {
        EnvironmentManager* bricks = EnvironmentManager::sharedManager();
        // Sampled at the moment the player is cleared, so it tells whether the bricks and the
        // environment were already gone by then.
        g_teardown->environmentClearedFirst = !bricks->getCurrentEnvironment() && bricks->getNbBricks() == 0;
        g_teardown->steps.push_back("player clear");
    }
};

class TeardownTruck : public Truck {
public:
    ~TeardownTruck() override { g_teardown->steps.push_back("truck"); }
};

} // namespace

TEST_F(WorldTickTest, DestructionClearsTheBricksThenReleasesTheTruckThenClearsThePlayer)
{
    TeardownLog log;
    g_teardown = &log;
    auto* doomed = enginetest::TestWorld::createUnplaced();
    auto* runner = new TeardownPlayer();
    runner->init();
    runner->autorelease();
    doomed->nextPlayer = runner;
    auto* truck = new TeardownTruck();
    truck->init();
    doomed->nextTruck = truck;
    doomed->buildLayers();
    doomed->placePlayer();

    // Gives the environment something to lose. Without a current environment and a brick count
    // above zero, the check in the player's clear would pass even if nothing had been cleared.
    enterEnvironment("standard");
    EnvironmentManager::sharedManager()->addNbBricks(5);
    // Neither the game nor the scene was given this world, so this release destroys it on the spot
    // and the log is complete on the next line.
    doomed->release();
    EXPECT_EQ(log.steps, (std::vector<std::string>{"truck", "player clear"}));
    EXPECT_TRUE(log.environmentClearedFirst);
    g_teardown = nullptr;
}

TEST_F(EngineTest, ATickThatReplacesTheWorldEndsTheFrame)
{
    // The run is torn down from inside the first of two ticks: the old world
    // loses its last owner there, and the second tick must not reach it.
    struct Case {
        const char* name;
        bool replace;
    };
    const Case cases[] = {{"replaced", true}, {"dropped", false}};
    for (const Case& c : cases) {
        auto* first = new CountingWorld();
        first->init();
        game->setWorld(first);
        first->release();
        auto* next = new CountingWorld();
        next->init();
        // Counted outside the old world, because that object may no longer exist when the frame
        // returns.
        int oldTicks = 0;
        first->onTick = [&] {
            ++oldTicks;
            game->setWorld(c.replace ? next : nullptr);
        };
        engine->initialize();
        // At 4.2 steps, the frame is long enough for both ticks it may run, so a count of one
        // proves that the second was skipped.
        engine->update(0.07f);
        EXPECT_EQ(oldTicks, 1) << c.name;
        EXPECT_EQ(next->ticks, 0) << c.name;
        if (c.replace) {
            engine->update(1.0f / 60.0f);
            EXPECT_GE(next->ticks, 1) << c.name;
        }
        // The test's own reference keeps the new world readable in the dropped case too, where the
        // game never takes it.
        next->release();
    }
}
