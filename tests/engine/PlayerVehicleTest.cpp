/*
 * Checks the player's special states, from the upgrade tables and each vehicle's motion to the
 * timer with its gauge and alarms, the super state that advances brick by brick, invincibility,
 * particles and the explosion. The fixture puts the runner on a long ground, and enter brings game
 * and player into the same state before starting it. A test then ticks and compares speeds,
 * positions and recorded posts. GameRunner shows which parts a subclass may replace while the
 * engine still drives it through the virtual calls.
 */
#include "player/Player.h"

#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "engine/doubles/EngineFixture.h"
#include "objects/Object.h"
#include "player/PlayerJaugeDelegate.h"
#include "world/Brick.h"

#include "pf/actions/DelayTime.h"
#include "pf/base/Array.h"
#include "pf/base/Integer.h"
#include "pf/scene/Node.h"

#include <gtest/gtest.h>

using namespace vantelo_mzk;
using enginetest::EngineFixture;

namespace {

// Keeps start and stop in call order so a test can compare the whole sequence. Seconds are cut to
// an integer for a stable text, so 10.0 becomes "start10"; updates come too often to list and only
// leave their last value.
struct RecordingGauge : PlayerJaugeDelegate {
    std::vector<std::string> calls;
    float lastLeft = 0.0f;
    void startJauge(float seconds) override { calls.push_back("start" + std::to_string(static_cast<int>(seconds))); }
    void updateJauge(float left) override { lastLeft = left; }
    void stopJauge() override { calls.push_back("stop"); }
};

class PlayerVehicleTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        addType("ground", {{"collide", "GroundCollideComponent", {}}, {"replace", "BoxReplaceComponent", {}}});
        brick = addBrick(0.0f, 100000.0f);
        ground = addObject(brick, "ground", pf::Point(50000, 16), pf::Size(100000, 32));
        player()->setPosition(pf::Point(100, 32));
        tick(3);
    }

    // Sets the state on both sides before starting it, because game and player each hold their own
    // copy. A test that wants the state's rules without its start sets the two copies itself and
    // leaves out the last call.
    void enter(int state)
    {
        game->setSpecialState(static_cast<GameManager::SpecialState>(state));
        player()->setSpecialState(state);
        player()->startSpecialState();
    }

    Brick* brick = nullptr;
    Object* ground = nullptr;
};

} // namespace

TEST(PlayerTables, DurationsAndLivesByUpgrade)
{
    struct Case {
        int upgrade;
        float vehicle;
        int lives;
        float item;
    };
    // A vehicle duration of -1 stands for a ride without a timer. The rows 7 and -1 lie outside
    // the upgrades 0 to 6 and pin the fallback: no timer, no extra life and the longest item time.
    const Case cases[] = {{0, 10, 0, 5},  {1, 15, 0, 15}, {2, 20, 0, 25}, {3, 30, 0, 35}, {4, 45, 0, 45},
                          {5, 45, 1, 55}, {6, -1, 1, 65}, {7, -1, 0, 65}, {-1, -1, 0, 65}};
    Player* player = Player::create();
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(player->getMaxSpecialStateDuration(c.upgrade), c.vehicle) << c.upgrade;
        EXPECT_EQ(Player::getVehicleNbLives(c.upgrade), c.lives) << c.upgrade;
        EXPECT_FLOAT_EQ(Player::getMaxItemDuration(c.upgrade), c.item) << c.upgrade;
    }
}

TEST_F(PlayerVehicleTest, CarJumpImpulseThenBoostUntilLandedAndReleased)
{
    enter(1);
    tick(2);
    player()->car_startJump();
    // The permission goes at once, but the impulse waits for the next tick.
    EXPECT_FALSE(player()->getCarCanJump());
    tick();
    // Landed (vertical speed 0), gravity 0.5 once, then the 10 S impulse.
    EXPECT_FLOAT_EQ(player()->getVelocity().y, -0.5f + 10.0f);
    const float vy1 = player()->getVelocity().y;
    tick();
    // While the jump is held, each tick takes 0.5 for gravity and gives back 0.25, so 9.5 becomes
    // 9.25 here.
    EXPECT_FLOAT_EQ(player()->getVelocity().y, vy1 - 0.5f + 0.25f);
    // A second press in the air must change nothing; the car may jump again only after it has both
    // landed and been released.
    player()->car_startJump();
    EXPECT_FALSE(player()->getCarCanJump());
    player()->car_stopJump();
    int ticks = 0;
    while (!player()->getCarCanJump() && ticks < 600) {
        tick();
        ++ticks;
    }
    EXPECT_LT(ticks, 600);
    EXPECT_TRUE(player()->getBottomHit());
}

TEST_F(PlayerVehicleTest, CarDownAHoleNarrowerThanItselfJumpsOut)
{
    // A run's car fell into a hole of the road it drove on while its entry still
    // waited for the car road: pinned between the two walls on the floor, it
    // never landed, so it could not jump, and its fall speed grew without end.
    enterEnvironment("forest");
    ground->setIsAvailable(false);
    const float half = player()->getHalfBounds().x;
    const float wallX = 300.0f;
    // The car is two halves wide, so a gap of 1.5 halves cannot let it through without touching a
    // wall.
    const float gap = 1.5f * half; // narrower than the car
    // The road stands one block above the two-block floor, as in the game.
    addObject(brick, "ground", pf::Point(wallX / 2, 24), pf::Size(wallX, 48));
    // The centre lies 1000 past the gap and the width is 2000, so this wall begins exactly at
    // wallX + gap. Both walls reach from 0 up to 48, which is 16 above the floor at 32.
    addObject(brick, "ground", pf::Point(wallX + gap + 1000.0f, 24), pf::Size(2000.0f, 48));
    // As the car entry leaves it: car rules, no jump until it lands, no timer.
    game->setSpecialState(GameManager::kSpecialStateCar);
    player()->setSpecialState(1);
    player()->setCarCanJump(false);
    player()->setPosition(pf::Point(wallX + gap / 2, 60));
    player()->setVelocity(pf::Point(0, -20));
    // Gives the car time to drop and wedge itself; the second wait of the same length then shows
    // that it really no longer moves.
    tick(60);

    const float pinnedX = player()->getPositionX();
    tick(60);
    ASSERT_FLOAT_EQ(player()->getPositionX(), pinnedX) << "the fixture no longer pins the car";
    EXPECT_FALSE(player()->getBottomHit());
    EXPECT_FLOAT_EQ(player()->getPositionY(), 32.0f);
    EXPECT_GT(player()->getVelocity().y, -1.0f) << "the fall speed piles up on the floor";
    // The jump comes back although there is no ground contact, so resting on the floor has to
    // count as landed for the car. An ASSERT, because the rest of the test depends on that jump.
    ASSERT_TRUE(player()->getCarCanJump());

    player()->car_startJump();
    tick(10);
    player()->car_stopJump();
    int ticks = 0;
    // Out of the hole means standing on ground with the left edge past the far wall's near side;
    // contact alone could still be a touch inside the gap.
    while (!(player()->getBottomHit() && player()->getPositionX() - half > wallX + gap) && ticks < 300) {
        tick();
        ++ticks;
    }
    EXPECT_LT(ticks, 300) << "the car stayed in the hole";
    EXPECT_GT(player()->getVelocity().x, 1.0f);
}

TEST_F(PlayerVehicleTest, TenSecondRideGivesItsAlarmsThenEnds)
{
    RecordingGauge gauge;
    // Added before the ride starts, so the gauge sees the start. The player holds a pointer to
    // this local object, which is why it is removed before the test returns.
    player()->addJaugeDelegate(&gauge);
    enter(1);
    player()->setAlarmVehicleAndBonus(3);
    std::vector<std::pair<std::string, float>> alarms;
    float elapsed = 0.0f;
    for (int i = 0; i < 700 && player()->isSpecialStateTimerRunning(); ++i) {
        // Cleared on each pass so that every post found below belongs to this tick and gets the
        // right time.
        clearPosts();
        tick();
        elapsed += kStep;
        for (const std::string& name : postedNames()) {
            if (name == GameManager::kAlarmEndVehicleBonusNotification ||
                name == GameManager::kLastSoundAlarmNotification)
                alarms.emplace_back(name, 10.0f - elapsed);
        }
        if (countPosts(GameManager::kSpecialStateEndNotification)) {
            EXPECT_EQ(lastInt(GameManager::kSpecialStateEndNotification), 1);
        }
    }
    // An ASSERT, since the lines below index the list up to 2.
    ASSERT_EQ(alarms.size(), 3u);
    EXPECT_EQ(alarms[0].first, GameManager::kAlarmEndVehicleBonusNotification);
    EXPECT_NEAR(alarms[0].second, 3.0f, 0.02f);
    EXPECT_NEAR(alarms[1].second, 2.0f, 0.02f);
    EXPECT_EQ(alarms[2].first, GameManager::kLastSoundAlarmNotification);
    EXPECT_NEAR(alarms[2].second, 1.0f, 0.02f);
    EXPECT_NEAR(elapsed, 10.0f, 0.02f);
    EXPECT_EQ(game->getSpecialState(), GameManager::kSpecialStateOnFoot);
    // A stop arrives even before the start, so a delegate must accept one while it is idle.
    EXPECT_EQ(gauge.calls, (std::vector<std::string>{"stop", "start10", "stop"}));
    player()->removeJaugeDelegate(&gauge);
    // The second removal finds nothing to remove and must be harmless.
    player()->removeJaugeDelegate(&gauge);
}

TEST_F(PlayerVehicleTest, FrozenDistanceHoldsTheTimerAndUpgradeSixHasNone)
{
    enter(1);
    game->freezeDistance();
    tick(30);
    // Thirty ticks of riding add nothing to the elapsed time while the distance is frozen.
    EXPECT_FLOAT_EQ(player()->getSpecialStateElapsed(), 0.0f);
    game->unfreezeDistance();
    player()->setSpecialState(0);
    // Upgrade 6 has a duration of -1 in the tables, so entering the plane starts no timer but
    // still gives the one extra life.
    player()->setVehicleCurrentUpgrade(6);
    enter(2);
    EXPECT_FALSE(player()->isSpecialStateTimerRunning());
    EXPECT_EQ(player()->vehicleLives, 1);
}

TEST_F(PlayerVehicleTest, PlaneSlowsToZeroAtTheBandEdgesWhileTouchesCount)
{
    enter(2);
    player()->plane_startRise();
    // Well inside the 10 s ride: its end would start the plane's exit.
    for (int i = 0; i < 500; ++i)
        tick();
    // Top = 20 blocks = 320 points: the rise stops there.
    EXPECT_NEAR(player()->getVelocity().y, 0.0f, 1e-3f);
    EXPECT_LE(player()->getPositionY(), 320.0f + 1e-2f);
    // With touches off the height band no longer applies, so the same rise now carries the plane
    // past 320.
    game->setTouchSensitive(false);
    tick(60);
    EXPECT_GT(player()->getPositionY(), 320.0f);
    // The speed limit settles at twice the target.
    EXPECT_NEAR(player()->getCurrentMaxSpeed(), 8.0f, 0.05f);
}

TEST_F(PlayerVehicleTest, SubmarineDivesWhenHeldAndFallsBackAboveTheWater)
{
    enter(3);
    player()->setSubmarineMaxHeight(200.0f);
    player()->setPosition(pf::Point(100, 150));
    player()->setVelocity(pf::Point(2, 0));
    tick();
    // Left alone below its height limit, the submarine rises.
    EXPECT_GT(player()->getVelocity().y, 0.0f);
    player()->submarine_startFlows();
    tick(20);
    EXPECT_LT(player()->getVelocity().y, 0.0f);
    EXPECT_GE(player()->getVelocity().y, -5.0f);
    player()->setPosition(pf::Point(100, 250));
    player()->setVelocity(pf::Point(2, 0));
    tick();
    // At 250 it is above the limit of 200, so one tick from rest gives plain gravity of -0.5
    // although the dive is still held.
    EXPECT_FLOAT_EQ(player()->getVelocity().y, -0.5f);
}

TEST_F(PlayerVehicleTest, MushroomFlightNeverPassesTheCeilingNorSinksWhileHeld)
{
    enter(7);
    // Despite its name this call makes the flight climb or hold its height, and
    // startMushroomMoveUp below lets it sink.
    player()->startMushroomMoveDown();
    float lastY = player()->getPositionY();
    for (int i = 0; i < 300; ++i) {
        tick();
        // The ceiling is 320 - 40 + 10 = 290. The bound is tested on every tick, because an
        // overshoot that is corrected later would not show at the end.
        EXPECT_LE(player()->getPositionY(), 320.0f - 40.0f + 10.0f);
        EXPECT_GE(player()->getPositionY(), lastY - 1e-3f);
        lastY = player()->getPositionY();
        EXPECT_FLOAT_EQ(player()->getRotation(), 0.0f);
    }
    player()->startMushroomMoveUp();
    tick(5);
    EXPECT_LT(player()->getVelocity().y, 0.0f);
}

TEST_F(PlayerVehicleTest, TruckFallsBehindInVehiclesButNeverToZero)
{
    Truck* truck = world->getTruck();
    truck->setPositionX(50.0f);
    enter(1);
    player()->setVelocity(pf::Point(0, 0));
    const float before = truck->getPositionX();
    tick();
    // The truck gains less than the player's own step, so the distance between them grows.
    EXPECT_LT(truck->getPositionX(), before + player()->getVelocity().x);
    truck->setPositionX(1.0f);
    tick();
    // Close to zero the truck is no longer pushed back, which keeps its position positive.
    EXPECT_FLOAT_EQ(truck->getPositionX(), 1.0f);
}

TEST_F(PlayerVehicleTest, SuperStateStepsChainByBrick)
{
    // Three bricks of 200 points; the player runs through them.
    Brick* a = addBrick(100000.0f, 200.0f);
    addBrick(100200.0f, 200.0f);
    Brick* c = addBrick(100400.0f, 200.0f);
    addType("coin", {{"collide", "CoinCollideComponent", {}}});
    // Positions are relative to the brick. At height 500 the coins are far above a runner at 32,
    // so only an exploding brick can take them.
    Object* coin = addObject(a, "coin", pf::Point(150, 500), pf::Size(10, 10));
    Object* lastCoin = addObject(c, "coin", pf::Point(150, 500), pf::Size(10, 10));
    player()->setPosition(pf::Point(100010.0f, 32.0f));
    game->setCurrentSausageCount(2);
    EXPECT_TRUE(game->startUbber());
    EXPECT_TRUE(game->startUbber());
    EXPECT_TRUE(player()->isUber());
    // The second start adds a step to the running state and leaves the time of the current step at
    // 2 seconds.
    EXPECT_EQ(player()->getUberSteps(), 2);
    EXPECT_FLOAT_EQ(player()->getUberTime(), 2.0f);

    // Hold the runner in brick a: the step's time runs out but the state stays.
    player()->setCanRun(true);
    for (int i = 0; i < 150; ++i) {
        // Put back before each tick, since the run would otherwise carry the player into the next
        // brick. A step ends only when its time is up and its brick has been left.
        player()->setPositionX(100010.0f);
        tick();
    }
    EXPECT_TRUE(player()->isUber());
    EXPECT_EQ(player()->getSuperBrick(), a);
    EXPECT_EQ(countPosts("update_anim"), 0);

    player()->setPositionX(100210.0f);
    tick();
    // Crossing into the second brick uses up one step and asks for one animation change; the state
    // itself goes on.
    EXPECT_EQ(countPosts("update_anim"), 1);
    EXPECT_EQ(player()->getUberSteps(), 1);
    for (int i = 0; i < 150; ++i) {
        player()->setPositionX(100210.0f);
        tick();
    }
    EXPECT_TRUE(coin->getIsAvailable());
    // Leaving the second step's brick ends the state and explodes the brick entered.
    player()->setPositionX(100410.0f);
    tick();
    EXPECT_FALSE(player()->isUber());
    EXPECT_EQ(countPosts(GameManager::kUbberEndNotification), 1);
    EXPECT_EQ(countPosts("update_sausages"), 1);
    EXPECT_NE(player()->getPose(), 6);
    // The first brick's coin survives to the end: only the brick entered when the state ends is
    // exploded.
    EXPECT_TRUE(coin->getIsAvailable());
    EXPECT_FALSE(lastCoin->getIsAvailable());
    EXPECT_FLOAT_EQ(player()->getTargetMaxSpeed(), 4.0f);
}

TEST_F(PlayerVehicleTest, InvincibilityExtendsWithOneBlinkAndEndsVisible)
{
    player()->setInvincible(2.0f);
    pf::Action* blink = player()->getBlinkAction();
    ASSERT_NE(blink, nullptr);
    player()->setInvincible(2.0f);
    // The same action object proves that the second call extended the running blink. A second
    // blink would toggle visibility as well and could leave the player hidden.
    EXPECT_EQ(player()->getBlinkAction(), blink);
    // Times add up: 2 + 2 = 4 seconds.
    EXPECT_FLOAT_EQ(player()->getInvincibleTime(), 4.0f);
    tick(245);
    EXPECT_FALSE(player()->isInvincible());
    EXPECT_EQ(player()->getBlinkAction(), nullptr);
    EXPECT_TRUE(player()->isVisible());
}

namespace {

// The game's runner: its own super-state entry and step count, mushroom
// flight flags and vehicle period start, as the game layer writes them.
class GameRunner : public Player {
public:
    // Counts the request, then hands over to the engine's entry. Without that call the state would
    // never begin.
    void startUberState() override
    {
        ++uberRequests;
        Player::startUberState();
    }
    void removeUberStep() override
    {
        // The count is lowered first and then decides: from 2 to 1 the next step begins, from 1 to
        // 0 the state ends.
        setUberSteps(getUberSteps() - 1);
        if (getUberSteps() < 1)
            uberStateEnded();
        else
            addUberStep();
    }
    void eatMushroom()
    {
        setBreakBlocks(true);
        setBlocked(false);
    }
    void stopMushroom() { setBreakBlocks(false); }
    // Replaces the engine's start completely and only switches the timer on.
    void startSpecialState() override { setSpecialStateTimerRunning(true); }

    int uberRequests = 0;
};

} // namespace

TEST_F(PlayerVehicleTest, GameRunnerOverridesTheSuperStateEntryAndWritesItsFlags)
{
    // A second player beside the fixture's own, held by the reference from new and given back by
    // release on the last line. The checks between are EXPECTs, so a failure still reaches that
    // release.
    auto* runner = new GameRunner();
    runner->init();
    runner->initialize();

    // The super-state request reaches the override, which chains into the engine's entry.
    game->setCurrentSausageCount(2);
    pf::Ref* distance = pf::Integer::create(0);
    // Posted directly instead of through the game, to show that the notification alone leads to
    // the overridden entry. Two posts give two requests and two steps.
    vantelo_mzk::Notifier::post(GameManager::kUbberStartNotification, distance);
    vantelo_mzk::Notifier::post(GameManager::kUbberStartNotification, distance);
    EXPECT_EQ(runner->uberRequests, 2);
    EXPECT_TRUE(runner->isUber());
    EXPECT_EQ(runner->getUberSteps(), 2);
    runner->removeUberStep();
    EXPECT_TRUE(runner->isUber());
    runner->removeUberStep();
    EXPECT_FALSE(runner->isUber());
    EXPECT_EQ(countPosts(GameManager::kUbberEndNotification), 1);

    runner->eatMushroom();
    EXPECT_TRUE(runner->isBreakBlocks());
    runner->stopMushroom();
    EXPECT_FALSE(runner->isBreakBlocks());

    runner->setSpecialState(1);
    runner->startSpecialState();
    EXPECT_TRUE(runner->isSpecialStateTimerRunning());
    runner->setSpecialState(0);
    // Returning to state 0 stops the timer even though the subclass started it in its own way.
    EXPECT_FALSE(runner->isSpecialStateTimerRunning());
    runner->release();
}

TEST_F(PlayerVehicleTest, ParticlesFollowBelowThePlaneAndTheSubmarine)
{
    struct Case {
        int state;
        float below; // design points under the player, times the scale
    };
    const Case cases[] = {{2, 10.0f}, {3, 21.0f}};
    pf::Node* smoke = pf::Node::create();
    pf::Node* trail = pf::Node::create();
    player()->getParticles()->addObject(smoke);
    player()->getParticles()->addObject(trail);
    game->setScale(2.0f);
    for (const Case& c : cases) {
        enter(c.state);
        player()->setPosition(pf::Point(500, 300));
        tick();
        // Read after the tick, because the tick moves the player before the particles are compared
        // with him. With scale 2 the plane's offset is 20 and the submarine's 42.
        const pf::Point at = player()->getPosition();
        for (pf::Node* node : {smoke, trail}) {
            EXPECT_FLOAT_EQ(node->getPositionX(), at.x) << c.state;
            EXPECT_FLOAT_EQ(node->getPositionY(), at.y - c.below * 2.0f) << c.state;
        }
    }
    // On foot the particles stay where the last vehicle tick left them.
    enter(0);
    const pf::Point left = smoke->getPosition();
    tick();
    EXPECT_EQ(smoke->getPosition(), left);
}

TEST_F(PlayerVehicleTest, ExplosionRunsAtThePlayersCentreAndRestartsWhenRepeated)
{
    // Without a sprite and its action there is nothing to run.
    player()->explode();
    pf::Node* sprite = pf::Node::create();
    player()->addChild(sprite);
    player()->setExplosionNode(sprite);
    player()->explode();
    // A sprite without an action must stay idle.
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);

    player()->setExplosionAction(pf::DelayTime::create(0.3f));
    sprite->setPosition(pf::Point(-50, -50));
    player()->explode();
    // The sprite is a child of the player, so half the bounds is his centre in the child's
    // coordinates, and the stale -50 position has to be overwritten.
    EXPECT_EQ(sprite->getPosition(), player()->getHalfBounds());
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
    player()->explode();
    // No time has passed since the first run, so a count of 1 means the repeat replaced the
    // running action and did not stack on it.
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
}

TEST_F(PlayerVehicleTest, SlowingCapsTheRunAtEightyPercentOfTheScaledSpeed)
{
    struct Case {
        float scale;
        bool slowed;
        float target;
    };
    // The target is 4 times the scale, times 0.8 when slowed: 4 x 2 x 0.8 = 6.4. Switching between
    // slowed and normal shows that the factor is not applied twice.
    const Case cases[] = {{1, true, 3.2f}, {1, false, 4.0f}, {2, true, 6.4f}, {2, false, 8.0f}};
    for (const Case& c : cases) {
        game->setScale(c.scale);
        player()->slow(c.slowed);
        EXPECT_FLOAT_EQ(player()->getTargetMaxSpeed(), c.target) << c.scale << " slowed " << c.slowed;
    }
}
