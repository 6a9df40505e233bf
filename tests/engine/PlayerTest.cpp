/*
 * Drives the on-foot player through fixed ticks and checks ground contact, jump codes, poses,
 * notifications and limits. SetUp settles the runner on a long ground and then clears the recorded
 * posts, so a test counts only what it causes itself. A test gives input or rewrites position and
 * velocity, advances with tick or ticksUntil, and reads the player back. Contacts are found during
 * a tick, so after moving the player a test has to tick before it looks at them.
 */
#include "player/Player.h"

#include "core/GameManager.h"
#include "engine/doubles/EngineFixture.h"
#include "objects/Object.h"
#include "world/Brick.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantelo_mzk;
using enginetest::ComponentSpec;
using enginetest::EngineFixture;

namespace {

// A long ground whose top is at y = 32, under a runner standing at x = 100.
class PlayerTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        addType("ground", {{"collide", "GroundCollideComponent", {}}, {"replace", "BoxReplaceComponent", {}}});
        addType("block", {{"collide", "BlockCollideComponent", {}}, {"replace", "BoxReplaceComponent", {}}});
        brick = addBrick(0.0f, 100000.0f);
        // Objects are placed by their centre: centre y 16 with height 32 spans 0 to 32, so the top
        // lies exactly at the runner's starting height.
        ground = addObject(brick, "ground", pf::Point(50000, 16), pf::Size(100000, 32));
        player()->setPosition(pf::Point(100, 32));
        tick(5);
        // Drops whatever was posted while the runner settled. Without this the exact counts in the
        // tests would include the set-up.
        clearPosts();
    }

    // Ticks until the predicate holds; the number of ticks, or -1 after `limit`.
    template <class Pred> int ticksUntil(Pred pred, int limit = 600)
    {
        // Ticks before it tests, so a predicate that already holds still costs one tick and
        // returns 1. A caller that needs success therefore checks for a result above 0.
        for (int i = 1; i <= limit; ++i) {
            tick();
            if (pred()) return i;
        }
        return -1;
    }

    Brick* brick = nullptr;
    Object* ground = nullptr;
};

} // namespace

TEST_F(PlayerTest, StandsOnTheGroundAndRunsToItsSpeedLimit)
{
    EXPECT_TRUE(player()->getBottomHit());
    EXPECT_EQ(player()->getBottomObject(), ground);
    EXPECT_FLOAT_EQ(player()->getPositionY(), 32.0f);
    EXPECT_EQ(player()->getPose(), 1);
    tick(300);
    EXPECT_NEAR(player()->getVelocity().x, 4.0f, 1e-3f);
    EXPECT_TRUE(game->getIsOnTheGround());
}

TEST_F(PlayerTest, TapGivesAJumpHeldForTheMinimumThenReleased)
{
    // The return value tells the kind of jump: 1 from the floor, 2 in the air, 0 when refused.
    EXPECT_EQ(player()->startJump(), 1);
    EXPECT_EQ(countPosts(Player::kPlayerFloorJumpNotification), 1);
    EXPECT_FLOAT_EQ(player()->getVelocity().y, 3.0f);
    // A release right after the press is refused but remembered as pending; a later tick carries
    // it out once the minimum hold has passed.
    EXPECT_FALSE(player()->stopJump());
    EXPECT_TRUE(player()->getJumpReleasePending());
    const int released = ticksUntil([&] { return !player()->isDoJump(); });
    // 0.08 s is reached on the fifth tick; the release comes first thing on the next.
    EXPECT_EQ(released, 6);
    EXPECT_EQ(countPosts(GameManager::kFtuActionNotification), 1);
    EXPECT_EQ(lastInt(GameManager::kFtuActionNotification), 1);
    EXPECT_FALSE(player()->getIsLongJump());
}

TEST_F(PlayerTest, HoldingBecomesALongJumpAndTheLaterReleasePostsNothing)
{
    player()->startJump();
    const int longJump = ticksUntil([&] { return player()->getIsLongJump(); });
    // Held without a release, the jump turns long on the ninth or tenth tick, well after the
    // sixth, where a tap would have ended.
    EXPECT_GE(longJump, 9);
    EXPECT_LE(longJump, 10);
    EXPECT_FALSE(player()->isDoJump());
    EXPECT_EQ(lastInt(GameManager::kFtuActionNotification), 2);
    // The action was already posted with value 2 when the jump became long, so this release must
    // not add a second post.
    player()->stopJump();
    tick(3);
    EXPECT_EQ(countPosts(GameManager::kFtuActionNotification), 1);
}

TEST_F(PlayerTest, OneAirJumpUntilLanding)
{
    player()->startJump();
    player()->stopJump();
    // Long enough for the pending release to run on the sixth tick while the player is still in
    // the air.
    tick(10);
    ASSERT_FALSE(player()->getBottomHit());
    EXPECT_EQ(player()->startJump(), 2);
    EXPECT_EQ(countPosts(Player::kPlayerAirJumpNotification), 1);
    EXPECT_EQ(player()->getAirJump(), 1);
    player()->stopJump();
    tick(2);
    EXPECT_EQ(player()->startJump(), 0);
    ASSERT_GT(ticksUntil([&] { return player()->getBottomHit(); }), 0);
    // One more tick after the contact appears, so the landing has been handled before the next
    // jump is asked for.
    tick();
    EXPECT_EQ(player()->startJump(), 1);
}

TEST_F(PlayerTest, LandingResetsTheJumpsAndPosesFollowTheMotion)
{
    player()->startJump();
    player()->stopJump();
    tick();
    EXPECT_EQ(player()->getPose(), 2);
    // Vertical speed is also 0 when standing, so the missing ground contact is what marks this as
    // the falling half of the jump.
    ticksUntil([&] { return player()->getVelocity().y <= 0.0f && !player()->getBottomHit(); });
    tick();
    EXPECT_EQ(player()->getPose(), 4);
    player()->startJump();
    tick();
    EXPECT_EQ(player()->getPose(), 3);
    ASSERT_GT(ticksUntil([&] { return player()->getBottomHit(); }), 0);
    tick();
    EXPECT_EQ(player()->getAirJump(), 0);
    EXPECT_FALSE(player()->getFloorJump());
    EXPECT_EQ(player()->getPose(), 1);
    EXPECT_EQ(player()->startJump(), 1);
}

TEST_F(PlayerTest, SlidingFallLandsHardOnce)
{
    player()->startJump();
    player()->stopJump();
    // The slide has to start in a fall that is already under way; the next tick then marks the big
    // fall as pending, and landing turns it into one post.
    ticksUntil([&] { return player()->getVelocity().y < -1.0f; });
    player()->startSlide();
    tick();
    EXPECT_TRUE(player()->getBigFallPending());
    ASSERT_GT(ticksUntil([&] { return player()->getBottomHit(); }), 0);
    tick(5);
    EXPECT_EQ(countPosts(GameManager::kBimBigFallNotification), 1);
    // Sliding on the ground: the slide pose and box, and no tilt.
    EXPECT_EQ(player()->getPose(), 5);
    EXPECT_FLOAT_EQ(player()->getContentSize().width, 40.0f);
    // The body eases back to upright while sliding.
    tick(120);
    EXPECT_NEAR(player()->getRotation(), 0.0f, 1e-3f);
    player()->stopSlide();
    tick();
    EXPECT_EQ(player()->getPose(), 1);
}

TEST_F(PlayerTest, WallStopsTheRunnerOnceAndAJumpClearsIt)
{
    // Centre 300 with width 32 puts the near face at 300 - 16 = 284, the limit for the runner's
    // right edge below. The block stands on the ground, from y 32 to 96.
    addObject(brick, "block", pf::Point(300, 64), pf::Size(32, 64));
    const int hit = ticksUntil([&] { return player()->getBlocked(); });
    ASSERT_GT(hit, 0);
    EXPECT_EQ(countPosts(GameManager::kHitBlockNotification), 1);
    EXPECT_EQ(countPosts(GameManager::kTouchBlockNotification), 1);
    // The runner keeps pushing against the wall for these ticks, yet the hit count must stay at 1:
    // only the first contact posts.
    tick(30);
    EXPECT_FLOAT_EQ(player()->getVelocity().x, 0.0f);
    EXPECT_EQ(player()->getPose(), 7);
    EXPECT_EQ(countPosts(GameManager::kHitBlockNotification), 1);
    EXPECT_LE(player()->getPositionX() + player()->getHalfBounds().x, 284.0f + 1e-3f);
    player()->startJump();
    // Checked without a tick, since startJump itself has to clear the blocked flag.
    EXPECT_FALSE(player()->getBlocked());
}

TEST_F(PlayerTest, FloorRuleHoldsOutsideCloudsAndPlane)
{
    // With the ground object out of play, only the environment's own floor rule can hold the
    // player at 32.
    ground->setIsAvailable(false);
    struct Case {
        const char* environment;
        bool clamped;
    };
    const Case cases[] = {{"standard", true}, {"clouds", false}, {"plane", false}};
    for (const Case& c : cases) {
        enterEnvironment(c.environment);
        player()->setPosition(pf::Point(100, 40));
        player()->setVelocity(pf::Point(0, -5));
        tick(10);
        if (c.clamped)
            EXPECT_FLOAT_EQ(player()->getPositionY(), 32.0f) << c.environment;
        else
            EXPECT_LT(player()->getPositionY(), 32.0f) << c.environment;
    }
}

TEST_F(PlayerTest, DownOnAPitsFloorTheHeroGetsHisAirJumpBack)
{
    ground->setIsAvailable(false);
    enterEnvironment("standard");
    // Off the ground, then the one air jump on the way down into the pit.
    player()->setPosition(pf::Point(100, 60));
    // This tick drops the ground contact left from SetUp; otherwise the next jump would count as a
    // floor jump and return 1.
    tick();
    ASSERT_FALSE(player()->getBottomHit());
    EXPECT_EQ(player()->startJump(), 2);
    ASSERT_EQ(player()->getAirJump(), 1);
    player()->stopJump();
    ASSERT_GT(ticksUntil([&] { return player()->getPositionY() <= 32.0f; }), 0);
    tick();
    EXPECT_FALSE(player()->getBottomHit()) << "the floor is no ground object";
    EXPECT_EQ(player()->getAirJump(), 0);
    EXPECT_EQ(player()->startJump(), 2) << "spent on the way in, it would keep him down there";
}

TEST_F(PlayerTest, TiltStaysWithinFifteenDegrees)
{
    player()->setVelocity(pf::Point(4, 16));
    for (int i = 0; i < 60; ++i) {
        // Speeds of 4 across and 16 up or down give a slope of about 76 degrees, far past the
        // limit, and the sign flips on each pass so both ends are tried.
        player()->setVelocity(pf::Point(4, i % 2 ? 16.0f : -16.0f));
        tick();
        EXPECT_LE(std::fabs(player()->getRotation()), 15.0f + 1e-3f);
    }
}

TEST_F(PlayerTest, RunFlagFreezesEverythingButClearsContacts)
{
    player()->setCanRun(false);
    const pf::Point at = player()->getPosition();
    tick(10);
    EXPECT_EQ(player()->getPosition(), at);
    // Standing still does not keep the contact: it is cleared while the run flag is off and found
    // again by the first tick after it is set.
    EXPECT_FALSE(player()->getBottomHit());
    player()->setCanRun(true);
    tick();
    EXPECT_TRUE(player()->getBottomHit());
}

TEST_F(PlayerTest, DeathStopsCollisionsAndReviveRestartsTheRun)
{
    player()->die();
    EXPECT_EQ(player()->getSpecialState(), 5);
    EXPECT_EQ(player()->getVelocity(), pf::Point());
    // The body is still at ground height, so a missing contact here means collisions are off, not
    // that the player has moved away.
    tick(5);
    EXPECT_FALSE(player()->getBottomHit());
    player()->resurect();
    EXPECT_EQ(player()->getSpecialState(), 0);
    EXPECT_EQ(player()->getPose(), 0);
    EXPECT_FLOAT_EQ(player()->getAcceleration().x, 0.2f);
    tick(2);
    EXPECT_TRUE(player()->getBottomHit());
}
