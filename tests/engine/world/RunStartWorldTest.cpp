/*
 * Runs the start of a run through the world's own ticks, with the environment, background and
 * transition managers working together. A start transition is requested, the first tick brings the
 * beach in, and then three posts in a fixed order (play, end of the fear, countdown) carry the
 * player from waiting to running free. Player position, background children and the transition
 * manager's readiness are checked between the posts.
 */
#include "core/World.h"

#include "core/GameManager.h"
#include "core/Notifier.h"
#include "engine/world/StageFixture.h"
#include "support/TempDir.h"
#include "world/BackgroundManager.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransition.h"
#include "world/EnvironmentTransitionStart.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/base/Array.h"

#include <gtest/gtest.h>

using namespace vantelo_mzk;

namespace {

// The run start as the world's own tick drives it: the environment manager
// enters the beach it was asked for, the backgrounds follow, and the game
// layer's posts move the script on.
class RunStartWorldTest : public stagetest::StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        // The beach and its brick models must exist before the test asks for the start transition,
        // which looks the environment up by name.
        Environment* beach = makeEnvironment("beach", 0, R"({"textures": ["tiles_beach"], "minBrickCount": 3})");
        addBlankModel(beach, "beach_start", BrickModel::kStateStart);
        addBlankModel(beach, "empty", BrickModel::kStateStandard);
        addBlankModel(beach, "beach_flat", BrickModel::kStateStandard);
        BackgroundManager::sharedManager()->load(
            "beach", parse(readText(bimtest::sourceDir() + "/content/data/environments/beach/background.json")));
    }
};

} // namespace

TEST_F(RunStartWorldTest, TheBeachComesUpBehindTheTruckAndTheCountdownLetsTheRunGo)
{
    // As the world's initialize asks once the player is placed.
    EnvironmentTransitionsManager::sharedManager()->doEnvironmentTransition(EnvironmentTransitionTypes::Start);
    EnvironmentTransition* start = EnvironmentTransitionsManager::sharedManager()->getCurrentTransition();
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->getType(), EnvironmentTransitionTypes::Start);

    // A single tick is enough for the environment to become current, the backgrounds to switch to
    // it and the player to begin waiting.
    tick();
    Environment* current = EnvironmentManager::sharedManager()->getCurrentEnvironment();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getName(), "beach");
    EXPECT_EQ(BackgroundManager::sharedManager()->getEnvironment(), "beach");
    EXPECT_EQ(world->getChildByTag(0)->getChildrenCount(), 4u);
    EXPECT_EQ(player()->waitStarts, 1);

    tick(120);
    EXPECT_FALSE(start->getIsDone());
    const float waitingX = player()->getPositionX();
    EXPECT_FLOAT_EQ(waitingX, 150.0f) << "no run before play";

    // Play only leads to the fear. The player starts to run after the post that ends it, so both
    // posts are needed, in this order.
    Notifier::post(GameManager::kGameStartNotification);
    tick(30);
    EXPECT_EQ(player()->fears, 1);
    Notifier::post(EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationFearEnd);
    tick(120);
    EXPECT_GT(player()->getPositionX(), waitingX + 100.0f) << "running";
    EXPECT_GE(world->getBricks()->count(), 2u);
    // Although he is already running, the start transition still occupies the manager and blocks
    // any other until the countdown post.
    EXPECT_FALSE(EnvironmentTransitionsManager::sharedManager()->canDoNewTransition());

    // The countdown takes effect inside the post itself: the transition is done before another
    // tick passes.
    Notifier::post(EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationCountDown);
    EXPECT_TRUE(start->getIsDone());
    EXPECT_TRUE(EnvironmentTransitionsManager::sharedManager()->canDoNewTransition());
    tick(600);
    EXPECT_GT(player()->getPositionX(), 1000.0f);
    // Still the four children seen after the first tick, so the long run has neither piled up nor
    // lost backgrounds.
    EXPECT_EQ(world->getChildByTag(0)->getChildrenCount(), 4u);
}
