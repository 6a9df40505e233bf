/*
 * Steps the start, catch, release and death transitions through their scripts and checks what each
 * does to player, truck, touches and collisions. A test requests a transition, then mixes ticks
 * from advance(), animation time from frames() and notifications, reading getStep() to see where
 * the script stands. Sprites are shown in a batch hung on the truck's layer, which must be gone
 * when the transition is finished with it. Touches go off while the hero is out of the user's
 * hands, and which transition gives them back is part of what is checked.
 */
#include "world/EnvironmentTransitionStart.h"

#include "components/CollideManager.h"
#include "components/CollideSide.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "engine/world/StageFixture.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionDie.h"
#include "world/EnvironmentTransitionEnd.h"
#include "world/EnvironmentTransitionRelease.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrameCache.h"

#include <gtest/gtest.h>

using namespace vantelo_mzk;

namespace {

// Fixes the scale at 2 and the truck at x = 100, so the distances in the tests can be worked out
// by hand. With a scale of 1, a distance that was left unscaled would pass unnoticed.
class RunTransitionsTest : public stagetest::StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        game->setScale(2.0f);
        truck()->setPosition(pf::Point(100.0f, 50.0f));
        truck()->setAnchorPoint(pf::Point(0.5f, 0.0f));
    }

    pf::Node* truckLayer() const { return world->getChildByTag(2); }
    // The one sprite of the transition's batch, or none.
    static pf::Sprite* shown(pf::SpriteBatchNode* batch)
    {
        // More than one child gives nullptr as well, so a non-null result also proves that an
        // earlier sprite was taken away before the next was added.
        return batch && batch->getChildrenCount() == 1 ? static_cast<pf::Sprite*>(batch->getChildren()[0]) : nullptr;
    }
};

} // namespace

TEST_F(RunTransitionsTest, RunStartStagesTheBeachThenWaitsForPlayFearAndCountdown)
{
    // Created before the request, because the start transition names the beach as the next
    // environment straight away, without waiting for a tick.
    makeEnvironment("beach", 0);
    game->setTouchSensitive(true);
    auto* start = static_cast<EnvironmentTransitionStart*>(request(EnvironmentTransitionTypes::Start));
    EXPECT_EQ(player()->getPosition(), pf::Point(300.0f, 96.0f));
    EXPECT_FALSE(player()->getCanRun());
    EXPECT_FALSE(truck()->isStarted());
    EXPECT_FALSE(game->getTouchSensitive());
    ASSERT_NE(EnvironmentManager::sharedManager()->getNextEnvironment(), nullptr);
    EXPECT_EQ(EnvironmentManager::sharedManager()->getNextEnvironment()->getName(), "beach");
    pf::SpriteBatchNode* batch = start->getBatchNode();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getParent(), truckLayer());
    // The transition lets go of its batch when it ends. The test's own reference keeps the pointer
    // valid for the parent check after that, and is given back below.
    batch->retain();

    // Three ticks but a single wait start: the first tick moves the script to step 1, and it stays
    // there until play is posted.
    advance(3);
    EXPECT_EQ(player()->waitStarts, 1);
    EXPECT_EQ(start->getStep(), 1);
    Notifier::post(GameManager::kGameStartNotification);
    advance();
    EXPECT_EQ(player()->fears, 1);
    EXPECT_FALSE(player()->getCanRun());
    Notifier::post(EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationFearEnd);
    advance();
    EXPECT_TRUE(player()->getCanRun());
    EXPECT_EQ(countPosts("EnvironmentTransitionStartNotificationBegin"), 1);
    pf::Sprite* drive = shown(batch);
    // Asserted before use, since shown() gives nullptr unless the batch holds exactly one sprite.
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->getFrameName(), "truck_start-1.png");
    // Over the truck: its position, its anchor, the game scale.
    EXPECT_EQ(drive->getPosition(), truck()->getPosition());
    EXPECT_EQ(drive->getAnchorPoint(), truck()->getAnchorPoint());
    EXPECT_FLOAT_EQ(drive->getScale(), 2.0f);
    frames(0.3f);
    EXPECT_EQ(drive->getFrameName(), "truck_start-4.png") << "runs to the last frame the sheet has";
    // More ticks must not post the beginning again or end the transition; only the countdown post
    // does that.
    advance(5);
    EXPECT_EQ(countPosts("EnvironmentTransitionStartNotificationBegin"), 1);
    EXPECT_FALSE(start->getIsDone());

    // No tick follows this post: ending, dropping the batch and removing the sheet's frames from
    // the cache all happen within it.
    Notifier::post(EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationCountDown);
    EXPECT_TRUE(start->getIsDone());
    EXPECT_EQ(start->getBatchNode(), nullptr);
    EXPECT_EQ(batch->getParent(), nullptr);
    batch->release();
    EXPECT_EQ(pf::SpriteFrameCache::shared()->spriteFrameByName("truck_start-1.png"), nullptr);
    EXPECT_FALSE(truck()->isStarted()) << "the game's truck starts the chase";
    // A repeated countdown must do no harm to a transition that has already ended.
    Notifier::post(EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationCountDown);
    EXPECT_TRUE(start->getIsDone());
}

TEST_F(RunTransitionsTest, RunStartStepsFollowTheOrderOfThePosts)
{
    // The posts and ticks a case is made of. Their order matters, because a post may change the
    // step that the next tick is going to act on.
    enum Event { kTick, kPlay, kFear, kMushroom };
    const struct Case {
        const char* name;
        std::vector<Event> events;
        int waitStarts, fears;
        bool canRun;
        int begins;
        // The step expected after the last event and before the countdown, which is posted
        // separately for each case.
        int step;
    } cases[] = {
        {"play before the first tick skips the wait", {kPlay, kTick, kFear, kTick}, 0, 1, true, 1, 5},
        {"the usual order", {kTick, kTick, kPlay, kTick, kFear, kTick, kTick}, 1, 1, true, 1, 5},
        {"a mushroom while frightened",
         {kTick, kPlay, kTick, kMushroom, kTick, kFear, kMushroom, kTick},
         1,
         1,
         false,
         0,
         6},
        {"no fear end, no run", {kTick, kPlay, kTick, kTick, kTick}, 1, 1, false, 0, 3},
    };
    for (const Case& c : cases) {
        // Deleting the manager gives each case a new transition. The player's counters and the
        // recorded posts belong to the fixture and outlive the manager, so they are cleared by
        // hand.
        EnvironmentTransitionsManager::deleteManager();
        clearPosts();
        player()->waitStarts = 0;
        player()->fears = 0;
        auto* start = static_cast<EnvironmentTransitionStart*>(request(EnvironmentTransitionTypes::Start));
        // In the mushroom case, the fear end and the second mushroom come with no tick between
        // them. The mushroom's step wins, so the last tick ends on step 6 with no run and no begin
        // post. In the first case, play arrives before any tick, so the wait is never started.
        for (Event e : c.events) {
            switch (e) {
            case kTick:
                advance();
                break;
            case kPlay:
                Notifier::post(GameManager::kGameStartNotification);
                break;
            case kFear:
                Notifier::post(EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationFearEnd);
                break;
            case kMushroom:
                Notifier::post(GameManager::kUseMushroomNotification);
                break;
            }
        }
        EXPECT_EQ(player()->waitStarts, c.waitStarts) << c.name;
        EXPECT_EQ(player()->fears, c.fears) << c.name;
        EXPECT_EQ(player()->getCanRun(), c.canRun) << c.name;
        EXPECT_EQ(countPosts("EnvironmentTransitionStartNotificationBegin"), c.begins) << c.name;
        EXPECT_EQ(start->getStep(), c.step) << c.name;
        // Sent from steps 5, 5, 6 and 3 in turn, to show that the countdown ends the transition
        // wherever the script stands.
        Notifier::post(EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationCountDown);
        EXPECT_TRUE(start->getIsDone()) << c.name << ": the countdown always ends it";
    }
}

TEST_F(RunTransitionsTest, TruckCatchWaitsForTheGroundAndTheTruckThenSwallowsTheHero)
{
    auto* catching = static_cast<EnvironmentTransitionEnd*>(request(EnvironmentTransitionTypes::End));
    EXPECT_FALSE(game->getTouchSensitive());
    pf::SpriteBatchNode* batch = catching->getBatchNode();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getParent(), truckLayer());
    batch->retain();

    // Being off the ground holds the script at step 1, however many ticks pass.
    game->setIsOnTheGround(false);
    advance(3);
    EXPECT_EQ(catching->getStep(), 1);
    game->setIsOnTheGround(true);
    advance();
    EXPECT_EQ(catching->getStep(), 2);
    // The hero is slowed to 80 percent of his normal top speed, which is itself the default times
    // the scale of 2.
    EXPECT_FLOAT_EQ(player()->getTargetMaxSpeed(), Player::kPlayerDefaultMaxSpeed * 2.0f * 0.8f);
    advance(3);
    EXPECT_EQ(catching->getStep(), 2) << "the truck is not beside him yet";

    // The truck's waiting flag is what tells the transition that the truck is beside him; position
    // is not set here at all.
    truck()->setIsWaiting(true);
    advance();
    // One tick stops the truck, marks the hero as caught, takes his run away, posts the catch and
    // shows the first sprite. He stays visible until that sprite's animation is over.
    EXPECT_EQ(catching->getStep(), 3);
    EXPECT_FALSE(truck()->isStarted());
    EXPECT_EQ(player()->getSpecialState(), GameManager::kSpecialStateCatched);
    EXPECT_FALSE(player()->getCanRun());
    EXPECT_EQ(countPosts(EnvironmentTransitionEnd::kEnvironmentTransitionEndPlayerCatchNotification), 1);
    ASSERT_NE(shown(batch), nullptr);
    EXPECT_EQ(shown(batch)->getFrameName(), "truck-in-1.png");
    EXPECT_TRUE(player()->isVisible());

    // Frames 1 to 6 at 0.08 s, then the hero is inside.
    frames(0.5f);
    // Six frames of 0.08 s take 0.48 s, so the 0.5 s just played is enough for the first sprite to
    // finish.
    EXPECT_FALSE(player()->isVisible());
    ASSERT_NE(shown(batch), nullptr) << "the first sprite makes way for the second";
    // This is a different post from the one counted above: that one marks the start of the catch,
    // this one its end.
    EXPECT_EQ(countPosts(GameManager::kPlayerCatchedNotification), 0);
    // Frames 7 to 9, then the end.
    frames(0.3f);
    // The last three frames need 0.24 s, which the 0.3 s just played covers.
    EXPECT_TRUE(catching->getIsDone());
    EXPECT_EQ(countPosts(GameManager::kPlayerCatchedNotification), 1);
    EXPECT_EQ(batch->getParent(), nullptr);
    batch->release();
    EXPECT_EQ(pf::SpriteFrameCache::shared()->spriteFrameByName("truck-in-7.png"), nullptr);
    EXPECT_FALSE(game->getTouchSensitive()) << "the revive offer comes next";
}

TEST_F(RunTransitionsTest, ReleaseLetsTheHeroOutAndStartsTheTruckOnceHeIsAhead)
{
    // Sets up by hand what a finished catch leaves behind: hero hidden and marked as caught,
    // touches off, truck stopped.
    player()->setVisible(false);
    player()->setSpecialState(GameManager::kSpecialStateCatched);
    game->setTouchSensitive(false);
    truck()->stop();
    auto* release = static_cast<EnvironmentTransitionRelease*>(request(EnvironmentTransitionTypes::Release));
    pf::SpriteBatchNode* batch = release->getBatchNode();
    ASSERT_NE(batch, nullptr);
    batch->retain();
    advance();
    ASSERT_NE(shown(batch), nullptr);
    EXPECT_EQ(shown(batch)->getFrameName(), "truck-out-1.png");
    advance(5);
    // Five ticks leave the script at step 1; it moves on only when the animation has played out in
    // the frames() call below.
    EXPECT_EQ(release->getStep(), 1) << "waits for the animation";

    frames(0.5f);
    EXPECT_EQ(release->getStep(), 2);
    // Cleared here so that the count further down covers only the tick that lets the hero out.
    clearPosts();
    advance();
    EXPECT_TRUE(player()->isVisible());
    EXPECT_TRUE(player()->getCanRun());
    EXPECT_FLOAT_EQ(player()->getTargetMaxSpeed(), Player::kPlayerDefaultMaxSpeed * 2.0f);
    // He comes out 60 points behind the truck's x of 100, so he first has to overtake it before
    // the truck may start.
    EXPECT_FLOAT_EQ(player()->getPositionX(), 100.0f - 60.0f);
    EXPECT_EQ(player()->getSpecialState(), GameManager::kSpecialStateOnFoot);
    EXPECT_EQ(batch->getParent(), nullptr);
    EXPECT_EQ(release->getBatchNode(), nullptr);
    batch->release();
    EXPECT_EQ(countPosts(GameManager::kExpEnvNotification), 1);

    // Started only once he is more than 100 s beyond the truck.
    player()->setPositionX(300.0f);
    // The limit is strict. With the truck at 100 and a scale of 2 it lies at 100 + 100 * 2 = 300,
    // so exactly 300 is not enough and 300.5 is.
    advance();
    EXPECT_FALSE(truck()->isStarted());
    player()->setPositionX(300.5f);
    advance();
    EXPECT_TRUE(truck()->isStarted());
    EXPECT_TRUE(release->getIsDone());
    EXPECT_TRUE(game->getTouchSensitive());
    EXPECT_EQ(pf::SpriteFrameCache::shared()->spriteFrameByName("truck-out-1.png"), nullptr);
}

TEST_F(RunTransitionsTest, AReleasedHeroPinnedAtAWallGetsTheTouchesBackBeforeHeIsAhead)
{
    player()->setSpecialState(GameManager::kSpecialStateCatched);
    game->setTouchSensitive(false);
    truck()->stop();
    auto* release = static_cast<EnvironmentTransitionRelease*>(request(EnvironmentTransitionTypes::Release));
    advance();
    frames(0.5f);
    advance();
    ASSERT_EQ(release->getStep(), 3);

    // Only 50 points ahead of the truck where more than 200 are needed, so the distance alone
    // cannot end the release.
    player()->setPositionX(150.0f);
    advance();
    EXPECT_FALSE(release->getIsDone()) << "50 points ahead, nothing holding him";
    // A wall he can only jump: with the touches off he would stand there for good.
    player()->hitWithObject(nullptr, kCollideSideRight);
    advance();
    EXPECT_TRUE(release->getIsDone());
    EXPECT_TRUE(truck()->isStarted());
    EXPECT_TRUE(game->getTouchSensitive());
}

TEST_F(RunTransitionsTest, DeathRisesTheAngelTellsTheGameAndWaitsForTheRevive)
{
    auto* death = static_cast<EnvironmentTransitionDie*>(request(EnvironmentTransitionTypes::Die));
    EXPECT_FALSE(game->getTouchSensitive());
    EXPECT_FALSE(truck()->isStarted());
    EXPECT_EQ(player()->getSpecialState(), GameManager::kSpecialStateEnded);
    // Collisions stay bypassed for the whole death and come back only with the revive.
    EXPECT_TRUE(CollideManager::getCollideManager()->getBypassCollisions());
    advance();
    EXPECT_EQ(countPosts(GameManager::kPlayerIsDyingNotification), 1);
    advance(10);
    EXPECT_EQ(death->getStep(), 1) << "waits for the angel";

    // Placed 10 points below the goal of 360, which keeps the rise short enough to count tick by
    // tick.
    player()->setPositionY(350.0f);
    Notifier::post(EnvironmentTransitionDie::kEnvironmentTransitionDiePlayerDeadNotification);
    advance();
    EXPECT_FLOAT_EQ(player()->getPositionY(), 350.0f) << "one tick of pause";
    // One scaled point per tick up to 180 s = 360.
    int rising = 0;
    // The bound of 100 stops the loop if the step never leaves 3, so a broken rise fails the count
    // below and does not hang the test.
    while (death->getStep() == 3 && rising < 100) {
        advance();
        ++rising;
    }
    // One point at scale 2 is 2 per tick, so 350 reaches 360 in 5 ticks.
    EXPECT_EQ(rising, 5);
    EXPECT_FLOAT_EQ(player()->getPositionY(), 360.0f);
    EXPECT_EQ(countPosts(GameManager::kPlayerDeadNotification), 0);
    // The game is told one tick after the top is reached, and only once; further ticks then wait
    // for the revive.
    advance();
    EXPECT_EQ(countPosts(GameManager::kPlayerDeadNotification), 1);
    advance(3);
    EXPECT_EQ(countPosts(GameManager::kPlayerDeadNotification), 1);
    EXPECT_FALSE(death->getIsDone());

    // Hidden hero and halted game stand for the state at the revive; the post must undo both by
    // itself, with no tick in between.
    player()->setVisible(false);
    game->setGameRunning(false);
    Notifier::postInt(GameManager::kPlayerResurectNotification, 0);
    EXPECT_TRUE(death->getIsDone());
    EXPECT_TRUE(game->getGameRunning());
    EXPECT_FALSE(CollideManager::getCollideManager()->getBypassCollisions());
    EXPECT_EQ(player()->getSpecialState(), GameManager::kSpecialStateOnFoot);
    EXPECT_TRUE(player()->isVisible());
    EXPECT_TRUE(truck()->isStarted());
    EXPECT_TRUE(game->getTouchSensitive());
    EXPECT_EQ(countPosts(GameManager::kExpEnvNotification), 1);
}

TEST_F(RunTransitionsTest, AReviveBeforeTheAngelEndsTheDeathAtOnce)
{
    auto* death = static_cast<EnvironmentTransitionDie*>(request(EnvironmentTransitionTypes::Die));
    advance();
    Notifier::postInt(GameManager::kPlayerResurectNotification, 0);
    EXPECT_TRUE(death->getIsDone());
    // The transition is already done when this arrives. The step becomes 2, but the ticks that
    // follow must not lift the hero.
    Notifier::post(EnvironmentTransitionDie::kEnvironmentTransitionDiePlayerDeadNotification);
    EXPECT_EQ(death->getStep(), 2) << "the late post only rewrites the step";
    const float y = player()->getPositionY();
    advance(5);
    EXPECT_FLOAT_EQ(player()->getPositionY(), y);
    // The count of 1 comes from the first revive; a second one must not restore the player again.
    Notifier::postInt(GameManager::kPlayerResurectNotification, 0);
    EXPECT_EQ(countPosts(GameManager::kExpEnvNotification), 1) << "no longer listening for revives";
}
