/*
 * Checks how the camera shifts the world to keep its target inside a zone, how smoothness and the
 * x limits shape that shift, and how the truck hides, shows and catches the player. The camera
 * tests place the player or another target, call update and read the world's position back. The
 * world moves against the target, so a player far to the right gives a negative world x.
 */
#include "core/Camera.h"

#include "core/Truck.h"
#include "engine/doubles/EngineFixture.h"
#include "player/Player.h"

#include <gtest/gtest.h>

using namespace vantelo_mzk;
using enginetest::EngineFixture;

class CameraTest : public EngineFixture {
protected:
    Camera* camera() const { return world->getCamera(); }
};

TEST_F(CameraTest, DefaultZoneKeepsTheTarget320ScaledPointsFromTheRight)
{
    game->setScale(1.5f);
    const CameraZone zone = Camera::getOriginalCameraZone();
    // At scale 1.5 the 320 points become 480, the full width, so the expected x is 0.
    EXPECT_FLOAT_EQ(zone.origin.x, 480.0f - 320.0f * 1.5f);
    EXPECT_FLOAT_EQ(zone.origin.y, 160.0f);
    EXPECT_FLOAT_EQ(zone.top, 128.0f);
    EXPECT_FLOAT_EQ(zone.bottom, 64.0f);
    EXPECT_FLOAT_EQ(zone.left, 0.0f);
    EXPECT_FLOAT_EQ(zone.right, 0.0f);
}

TEST_F(CameraTest, EasesTheWorldTowardTheZone)
{
    struct Case {
        pf::Point target;
        float smoothness;
        pf::Point world;
    };
    // Zone: right edge x = 160, vertical band 96..288 (scale 1, 480 x 320).
    const Case cases[] = {
        {{260, 150}, 0.8f, {-20, 0}},     // 100 beyond the right edge: 20 left
        {{100, 150}, 0.8f, {0, 0}},       // left of the zone: no move
        {{260, 150}, 1.0f, {0, 0}},       // smoothness 1 freezes
        {{260, 388}, 0.0f, {-100, -100}}, // smoothness 0 snaps onto the edges
        {{100, 50}, 0.5f, {0, 0}},        // below the band: the world would move up, but y stays <= 0
    };
    for (const Case& c : cases) {
        // Each case starts from the origin because update eases from where the world already is.
        // The share moved is 1 - smoothness: in the last case the target is 96 - 50 = 46 below the
        // band, half of that is 23 up, and the limit holds y at 0.
        world->setPosition(pf::Point());
        camera()->setSmoothness(c.smoothness);
        player()->setPosition(c.target);
        camera()->update(kStep);
        EXPECT_FLOAT_EQ(world->getPositionX(), c.world.x) << c.target.x << "," << c.target.y;
        EXPECT_FLOAT_EQ(world->getPositionY(), c.world.y) << c.target.x << "," << c.target.y;
    }
    camera()->restoreSmoothness();
    EXPECT_FLOAT_EQ(camera()->getSmoothness(), 0.8f);
}

TEST_F(CameraTest, BelowTheBandTheWorldMovesUpWhenAllowed)
{
    // Starting at -200 leaves room under the y limit of 0, so the move of 46 * 0.2 = 9.2 shows in
    // full and ends at -190.8.
    world->setPosition(pf::Point(0, -200));
    player()->setPosition(pf::Point(100, 250));
    // On screen y = 50, 46 below the band's bottom (96).
    camera()->update(kStep);
    EXPECT_FLOAT_EQ(world->getPositionY(), -200.0f + 46.0f * 0.2f);
}

TEST_F(CameraTest, LimitsClampTheWorld)
{
    // With smoothness 0 one update covers the whole way, so the limits alone explain the positions
    // below.
    camera()->setSmoothness(0.0f);
    camera()->setMaxCameraX(500.0f);
    player()->setPosition(pf::Point(2000, 150));
    camera()->update(kStep);
    EXPECT_FLOAT_EQ(world->getPositionX(), -500.0f);
    // A maximum of -1 lifts the limit: bringing x = 2000 back to the right edge at 160 takes 160 -
    // 2000 = -1840.
    camera()->setMaxCameraX(-1.0f);
    camera()->update(kStep);
    EXPECT_FLOAT_EQ(world->getPositionX(), -1840.0f);
    camera()->setMinCameraX(50.0f);
    world->setPosition(pf::Point());
    // At x = 10 the player is left of the zone and causes no move, so the -50 comes from the
    // minimum alone.
    player()->setPosition(pf::Point(10, 150));
    camera()->update(kStep);
    EXPECT_FLOAT_EQ(world->getPositionX(), -50.0f);
}

TEST_F(CameraTest, NoTargetOrTargetOffSceneDoesNothing)
{
    auto* loose = Player::create();
    camera()->setTarget(loose);
    // This point is far outside the zone and would move the world if the player were in the scene.
    loose->setPosition(pf::Point(1000, 1000));
    camera()->update(kStep);
    EXPECT_EQ(world->getPosition(), pf::Point());
    camera()->setTarget(nullptr);
    camera()->update(kStep);
    EXPECT_EQ(world->getPosition(), pf::Point());
}

TEST_F(CameraTest, TruckHidesAndShowsAtItsKeptDistance)
{
    Truck* truck = world->getTruck();
    truck->setPositionX(95.0f);
    EXPECT_EQ(truck->getDistance(), 2);
    player()->setPositionX(300.0f);
    // hide keeps the gap to the player, 300 - 95 = 205, and show applies it to his new position.
    truck->hide();
    EXPECT_FALSE(truck->isVisible());
    player()->setPositionX(1300.0f);
    truck->show();
    EXPECT_TRUE(truck->isVisible());
    EXPECT_FLOAT_EQ(truck->getPositionX(), 1300.0f - 205.0f);
    EXPECT_FLOAT_EQ(truck->getDistanceToPlayer(), 0.0f);
    // The first show used up the kept gap, so a second one puts the truck at the player's own x.
    truck->show();
    EXPECT_FLOAT_EQ(truck->getPositionX(), 1300.0f);

    truck->setIsWaiting(true);
    truck->stop();
    EXPECT_FALSE(truck->isStarted());
    truck->start();
    EXPECT_TRUE(truck->isStarted());
    EXPECT_FALSE(truck->getIsWaiting());
    truck->catchPlayer();
    EXPECT_EQ(countPosts("PlayerCatchedNotification"), 1);
    EXPECT_FALSE(game->getGameRunning());
}
