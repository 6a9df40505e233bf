/*
 * Checks how the truck trails the hero: the window it keeps to, the catch it asks for and the
 * distance it holds while hidden. The fixture builds a world with both of them, and each test then
 * places them by hand and calls the truck directly, so every position follows from the numbers in
 * the test. The truck is started before it is updated or asked for a catch.
 */
#include "HostTruck.h"

#include "HostGameManager.h"
#include "HostWorld.h"

#include "player/Player.h"
#include "world/EnvironmentTransitionTypes.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/scene/Director.h"
#include "pf/scene/GLView.h"

#include <gtest/gtest.h>

namespace {

constexpr float kTick = 1.0f / 60.0f;

// A world with the host's hero and truck, scale 1, not started as a run.
class HostTruckTest : public testing::Test {
protected:
    void SetUp() override
    {
        pf::GLView::shared()->setFrameSize(480, 320);
        game = HostGameManager::install(480, 320);
        HostWorld* world = HostWorld::createForRun();
        game->setWorld(world);
        // The test gives up its own reference here; the uses of world below rely on the game
        // manager holding it.
        world->release();
        world->buildLayers();
        world->placePlayer();
        hero = world->getPlayer();
        truck = static_cast<HostTruck*>(world->getTruck());
        // A fatal failure in SetUp skips the test body, so the tests can use both pointers
        // unchecked.
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(truck, nullptr);
    }

    int catchRequests() const
    {
        int n = 0;
        for (int type : vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getRequestedTransitions())
            n += type == vantelo_mzk::EnvironmentTransitionTypes::End ? 1 : 0;
        return n;
    }

    HostGameManager* game = nullptr;
    vantelo_mzk::Player* hero = nullptr;
    HostTruck* truck = nullptr;
};

} // namespace

TEST_F(HostTruckTest, KeepsInsideItsWindowAroundTheHero)
{
    struct Case {
        const char* what;
        float truckX;
        float expectedX;
        bool waiting;
    };
    // Hero at 2000: the front limit is 2075, the back limit 2075 - 36 x 16.
    const Case cases[] = {
        {"far behind is pulled up", 100.0f, 2075.0f - 576.0f, false},
        {"past the front is held and waits", 2100.0f, 2075.0f, true},
        {"inside the window eases on", 1800.0f, 1800.0f + 0.08f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        truck->stop();
        truck->start();
        hero->setPosition(pf::Point(2000, 300));
        truck->setPositionX(c.truckX);
        truck->update(kTick);
        // The tolerance covers float rounding near 2000 but is far below the 0.08 step, so a truck
        // that stood still would fail.
        EXPECT_NEAR(truck->getPositionX(), c.expectedX, 1e-3);
        EXPECT_EQ(truck->getIsWaiting(), c.waiting);
    }
}

TEST_F(HostTruckTest, AsksForTheCatchOnlyWhenAllowedAndTheHeroIsWithinItsSilhouette)
{
    truck->start();
    truck->setPosition(pf::Point(1000, 48));
    // Hero's lower-left corner just behind the bumper (x + -10, below y + 67.5).
    hero->setPosition(pf::Point(1000 - 10 - 1 + hero->getHalfBounds().x, 48 + 20));
    EXPECT_FALSE(truck->checkCatch());
    truck->setCanCatch(true);
    EXPECT_TRUE(truck->checkCatch());
    EXPECT_EQ(catchRequests(), 1);
    // Above the roof: no catch.
    hero->setPosition(pf::Point(900, 48 + 141 + hero->getHalfBounds().y));
    EXPECT_FALSE(truck->checkCatch());
}

TEST_F(HostTruckTest, HiddenTruckFollowsAtItsKeptDistance)
{
    truck->start();
    hero->setPosition(pf::Point(1000, 100));
    truck->setPositionX(700);
    truck->hide();
    hero->setPositionX(5000);
    truck->update(kTick);
    // The distance was 1000 - 700 = 300 when the truck was hidden, so one tick takes it straight
    // to 5000 - 300.
    EXPECT_FLOAT_EQ(truck->getPositionX(), 4700.0f);
    truck->show();
    EXPECT_FALSE(truck->getFollowPlayer());
}
