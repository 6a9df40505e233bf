/*
 * Drives the rise into the clouds and the fall back out one tick at a time, checking the step
 * counter and the state of hero, camera, truck and environment. Each test requests a transition,
 * moves the hero or the world across a threshold by hand, then advances. The order matters: the
 * rise must finish first, because its end posts the start notification and leaves a timeout that
 * later places the end brick. The fall cancels that timeout if it is still pending. The remaining
 * tests run the timeout manager directly to cover the time between the two.
 */
#include "world/EnvironmentTransitionToClouds.h"

#include "components/CollideManager.h"
#include "core/Camera.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/TimeoutManager.h"
#include "core/Truck.h"
#include "core/World.h"
#include "engine/world/StageFixture.h"
#include "world/BackgroundManager.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionFromClouds.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/base/Array.h"

#include <gtest/gtest.h>

using namespace vantelo_mzk;

namespace {

// The timeout's name belongs to the fall transition, although the rise starts it; both sides must
// use the same tag for the cancel to work.
const char* const kTag = EnvironmentTransitionFromClouds::kEnvironmentTransitionFromCloudsTimeoutTag;

// Starts each test on a standard beach with a clouds environment available. The scale of 2 enters
// the expected speeds (24 is 12 times 2), and the hero at 300 with the truck at 100 gives the gap
// of 200 that both transitions must keep.
class CloudsTransitionsTest : public stagetest::StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        game->setScale(2.0f);
        beach = makeEnvironment("beach", 0);
        clouds = makeEnvironment("clouds", 2);
        enterStandardEnvironment("beach");
        player()->setPosition(pf::Point(300.0f, 96.0f));
        truck()->setPositionX(100.0f);
    }

    // Plays the rise to its end: the hero is in the clouds, the end brick pending.
    EnvironmentTransition* rise()
    {
        EnvironmentTransition* up = request(EnvironmentTransitionTypes::ToClouds);
        advance();
        // One unit past the -1280 limit. The three ticks that follow leave step 1, make the clouds
        // current and enter step 3; fewer would leave the hero short of the position check below.
        world->setPositionY(-1281.0f);
        advance(3);
        player()->setPositionY(1.0f);
        advance();
        // A downward speed is what ends step 4; without it the transition would stay open and the
        // end brick would not be scheduled.
        player()->setVelocity(pf::Point(4.0f, -0.1f));
        advance();
        EXPECT_TRUE(up->getIsDone());
        return up;
    }

    Environment* beach = nullptr;
    Environment* clouds = nullptr;
};

} // namespace

TEST_F(CloudsTransitionsTest, RiseForcesTheClimbSwapsInTheCloudsAndAsksForTheirEnd)
{
    auto* up = static_cast<EnvironmentTransitionToClouds*>(request(EnvironmentTransitionTypes::ToClouds));
    EXPECT_FLOAT_EQ(camera()->getSmoothness(), 0.1f);
    player()->setVelocity(pf::Point(5.0f, -3.0f));
    advance();
    EXPECT_EQ(player()->getVelocity(), pf::Point(5.0f, 24.0f)) << "12 s up, the run speed kept";
    EXPECT_EQ(countPosts(GameManager::kExpEnvNotification), 1);
    EXPECT_TRUE(game->getIsInCloud());

    // Step 1 forces the climb every tick until the camera is two base screens up.
    player()->setVelocity(pf::Point(5.0f, -7.0f));
    // The limit is strict: at exactly -1280 the climb goes on, at -1281 step 2 begins.
    world->setPositionY(-1280.0f);
    advance();
    EXPECT_EQ(up->getStep(), 1);
    EXPECT_FLOAT_EQ(player()->getVelocity().y, 24.0f);
    world->setPositionY(-1281.0f);
    advance();
    EXPECT_EQ(up->getStep(), 2);
    // For one tick there is no current environment: the old one is gone and the clouds are only
    // the next one. The following tick makes them current while the step stays 2, and the tick
    // after that moves on.
    EXPECT_EQ(EnvironmentManager::sharedManager()->getCurrentEnvironment(), nullptr);
    EXPECT_EQ(EnvironmentManager::sharedManager()->getNextEnvironment(), clouds);
    EXPECT_FALSE(BackgroundManager::sharedManager()->getVisible());

    advance();
    EXPECT_EQ(EnvironmentManager::sharedManager()->getCurrentEnvironment(), clouds);
    EXPECT_EQ(up->getStep(), 2);
    // Taken before the tick that moves hero and world, so that any shift of the layer would show
    // in the comparison below.
    const pf::Point layerBefore = world->getLayer(4)->getPosition();
    advance();
    EXPECT_EQ(up->getStep(), 3);
    EXPECT_TRUE(game->isDistanceFreeze());
    EXPECT_FLOAT_EQ(camera()->getMinCameraY(), -1920.0f);
    EXPECT_FLOAT_EQ(player()->getPositionY(), -1280.0f);
    // The hero's screen y is now the top edge of the freedom zone; the layers move with the world.
    const CameraZone zone = camera()->getTargetFreedomZone();
    EXPECT_NEAR(player()->convertToWorldSpace(player()->getAnchorPointInPoints()).y, zone.origin.y + zone.top, 1e-3f);
    EXPECT_EQ(world->getLayer(4)->getPosition(), layerBefore);
    EXPECT_TRUE(bypassed());
    EXPECT_FALSE(truck()->isVisible());
    EXPECT_FLOAT_EQ(truck()->getDistanceToPlayer(), 200.0f);

    player()->setVelocity(pf::Point(5.0f, 1.0f));
    // Zero is still not high enough, so the speed of 1 is overwritten with 24; 0.5 is above zero
    // and opens step 4.
    player()->setPositionY(0.0f);
    advance();
    EXPECT_EQ(up->getStep(), 3);
    EXPECT_FLOAT_EQ(player()->getVelocity().y, 24.0f);
    player()->setPositionY(0.5f);
    advance();
    EXPECT_EQ(up->getStep(), 4);

    // Step 4 forces nothing and ends when gravity has turned him.
    player()->setVelocity(pf::Point(5.0f, 3.0f));
    advance();
    EXPECT_FLOAT_EQ(player()->getVelocity().y, 3.0f);
    EXPECT_FALSE(up->getIsDone());
    player()->setVelocity(pf::Point(5.0f, 0.0f));
    advance();
    EXPECT_FALSE(up->getIsDone()) << "zero is not falling";
    player()->setVelocity(pf::Point(5.0f, -0.1f));
    advance();
    EXPECT_TRUE(up->getIsDone());
    EXPECT_FALSE(bypassed());
    EXPECT_FLOAT_EQ(camera()->getSmoothness(), 0.8f);
    EXPECT_TRUE(TimeoutManager::sharedManager()->hasTimeout(kTag));
    EXPECT_EQ(countPosts(GameManager::kStartCloudNotification), 1);
}

TEST_F(CloudsTransitionsTest, TheEndBrickArrivesFiveSecondsAfterTheRise)
{
    BrickModel* start = addBlankModel(clouds, "clouds_start", BrickModel::kStateStart);
    addBlankModel(clouds, "clouds_end", BrickModel::kStateEnd);
    rise();
    placeBrick(start, 0.0f);
    TimeoutManager* timeouts = TimeoutManager::sharedManager();
    // 299 ticks stop just short of the five seconds. Three more pass it, with room for rounding in
    // the summed steps, so the exact tick is not pinned.
    for (int i = 0; i < 299; ++i)
        timeouts->update(kStep);
    EXPECT_EQ(world->getBricks()->count(), 1u);
    for (int i = 0; i < 3; ++i)
        timeouts->update(kStep);
    EXPECT_FALSE(timeouts->hasTimeout(kTag));
    ASSERT_EQ(world->getBricks()->count(), 2u);
    auto* added = static_cast<Brick*>(world->getBricks()->lastObject());
    EXPECT_EQ(added->getBrickModel()->getName(), "clouds_end");
    EXPECT_FLOAT_EQ(added->getPositionX(), 960.0f);
}

TEST_F(CloudsTransitionsTest, FallCancelsAPendingEndBrickAndDropsTheHeroIntoAStandardLevel)
{
    rise();
    ASSERT_TRUE(TimeoutManager::sharedManager()->hasTimeout(kTag));
    // The request alone cancels the timeout, as no tick runs before the check.
    auto* down = static_cast<EnvironmentTransitionFromClouds*>(request(EnvironmentTransitionTypes::FromClouds));
    EXPECT_FALSE(TimeoutManager::sharedManager()->hasTimeout(kTag)) << "asked within 5 s: cancelled";
    EXPECT_TRUE(bypassed());
    EXPECT_FALSE(game->getTouchSensitive());
    EXPECT_EQ(countPosts(GameManager::kEndCloudNotification), 1);

    player()->setPositionY(-319.0f);
    advance();
    EXPECT_EQ(down->getStep(), 0);
    player()->setPositionY(-320.0f);
    advance();
    EXPECT_EQ(down->getStep(), 1);
    EXPECT_FLOAT_EQ(camera()->getMaxCameraY(), -1.0f);
    EXPECT_EQ(EnvironmentManager::sharedManager()->getCurrentEnvironment(), nullptr);
    ASSERT_NE(EnvironmentManager::sharedManager()->getNextEnvironment(), nullptr);
    EXPECT_EQ(EnvironmentManager::sharedManager()->getNextEnvironment()->getType(), EnvironmentTypes::Standard);
    // Further ticks cannot finish the fall while the next environment is not yet current, so the
    // test makes it current by hand.
    advance(2);
    EXPECT_FALSE(down->getIsDone());

    EnvironmentManager::sharedManager()->createCurrentEnvironment();
    world->setPositionY(500.0f);
    const float layerY = world->getLayer(3)->getPositionY();
    player()->setPositionY(-400.0f);
    advance();
    EXPECT_TRUE(down->getIsDone());
    EXPECT_FALSE(game->isDistanceFreeze());
    EXPECT_TRUE(BackgroundManager::sharedManager()->getVisible());
    EXPECT_FLOAT_EQ(player()->getPositionY(), 960.0f);
    // The hero jumps from -400 to 960, which is 1360 up, and the world moves down by the same
    // amount, so he stays at the same place on screen: 500 - 1360 = -860.
    EXPECT_FLOAT_EQ(world->getPositionY(), 500.0f - 1360.0f);
    EXPECT_FLOAT_EQ(world->getLayer(3)->getPositionY(), layerY) << "no layer compensation in the clouds";
    EXPECT_FALSE(bypassed());
    EXPECT_TRUE(truck()->isVisible());
    EXPECT_FLOAT_EQ(truck()->getPositionX(), player()->getPositionX() - 200.0f);
    EXPECT_FALSE(game->getIsInCloud());
    EXPECT_FLOAT_EQ(camera()->getMinCameraY(), 0.0f);
    EXPECT_TRUE(game->getTouchSensitive());
}

TEST_F(CloudsTransitionsTest, AFallLongAfterTheRiseFindsNothingToCancel)
{
    rise();
    BrickModel* start = addBlankModel(clouds, "clouds_start", BrickModel::kStateStart);
    addBlankModel(clouds, "clouds_end", BrickModel::kStateEnd);
    placeBrick(start, 0.0f);
    // 360 ticks are well past the five seconds, so the end brick is already on the track. The
    // request must then neither remove it nor add another.
    for (int i = 0; i < 360; ++i)
        TimeoutManager::sharedManager()->update(kStep);
    ASSERT_EQ(world->getBricks()->count(), 2u);
    request(EnvironmentTransitionTypes::FromClouds);
    EXPECT_EQ(world->getBricks()->count(), 2u);
    EXPECT_EQ(TimeoutManager::sharedManager()->count(), 0u);
}
