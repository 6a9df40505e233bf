// The chasing truck on a small real world: its sprite in layer 2, the chase
// easing and window, braking before a furthest x, the brake sound, what it
// smashes and when it catches, and following while hidden or in the tutorial.
#include "Run/BTruck.h"

#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "Classes/GameTestSupport.h"
#include "Classes/HeroContentFixture.h"
#include "Progression/MilestonesManager.h"

#include "core/Layer.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "objects/ObjectTypesManager.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentTransitionTypes.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/audio/AudioEngine.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Dictionary.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float kTick = 1.0f / 60.0f;

// Sets up a world with a hero and a truck that is already past the tutorial, so that the truck
// chases by default. Tests move the two by hand and call the truck's update themselves, which
// makes each tick's result computable.
class BTruckTest : public gametest::HeroContentFixture {
protected:
    void SetUp() override
    {
        HeroContentFixture::SetUp();
        game = BGameManager::sharedBManager();
        // With the tutorial unfinished the truck would follow the hero at a fixed distance, and
        // the chase tests would have nothing to measure.
        game->setFtuIsCompleted(true);
        // The world comes before the truck, whose sprite goes into one of its layers.
        buildWorld();
        hero = player;
        truck = BTruck::create();
        ASSERT_NE(truck, nullptr);
        // The truck is never added to a parent node that would keep it alive, so the fixture holds
        // a reference.
        truck->retain();
        world->setTruck(truck);
    }

    void TearDown() override
    {
        // Undoes listenToEffects, as the sound manager is shared with the other tests.
        BSoundManager::sharedSoundManager()->setEffectsVolume(0.0f);
        // Objects keep an unretained pointer to their environment: the bricks go first.
        if (track) {
            track->removeAllBricks();
            // The brick models were autoreleased; draining the pool lets go of what is pending
            // while the environment they point to still exists.
            pf::AutoreleasePool::shared().drain();
            track->release();
        }
    }

    // Catching the hero shows up as a requested transition of type End, so these requests are what
    // the tests count.
    int catchRequests() const
    {
        int n = 0;
        for (int type : vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getRequestedTransitions())
            n += type == vantelo_mzk::EnvironmentTransitionTypes::End ? 1 : 0;
        return n;
    }

    // Plays of one effect since the last look.
    int plays(const char* effect)
    {
        int n = 0;
        for (const pf::AudioEngine::Call& call : pf::AudioEngine::shared()->calls())
            n += call.op == "playEffect" && call.name == effect ? 1 : 0;
        // The log is cleared with each look, calls of other effects included, so two effects from
        // the same stretch cannot be counted one after the other.
        pf::AudioEngine::shared()->clearCalls();
        return n;
    }

    void listenToEffects()
    {
        BSoundManager::sharedSoundManager()->setEffectsVolume(1.0f);
        // Cleared after the volume is raised, so the first count starts from here.
        pf::AudioEngine::shared()->clearCalls();
    }

    // A placed 480-point brick at x.
    vantelo_mzk::Brick* addBrick(float x)
    {
        // The environment is made with the first brick and shared by later ones; a test without
        // bricks leaves it null, which TearDown checks.
        if (!track) track = new vantelo_mzk::Environment("standard_test", 0);
        auto* model = new vantelo_mzk::BrickModel("brick", track, "tiles_standard_test.plist");
        model->setWidth(480.0f);
        model->setHeight(320.0f);
        vantelo_mzk::Brick* brick = model->buildNewBrick();
        track->addBrick(brick, pf::Point(x, 0.0f));
        model->autorelease();
        // The brick carries its model as user object; the reference from creating the model goes
        // when the pool drains.
        brick->setUserObject(model);
        return brick;
    }

    vantelo_mzk::Object* addObject(vantelo_mzk::Brick* brick, const std::string& typeName, const pf::Point& centre)
    {
        vantelo_mzk::ObjectTypesManager* types = vantelo_mzk::ObjectTypesManager::sharedManager();
        // The shared manager may have no table of types yet, so an empty one is put in before the
        // first lookup.
        if (!types->getObjectTypes()) {
            auto* all = new pf::Dictionary();
            types->setObjectTypes(all);
            all->release();
        }
        vantelo_mzk::ObjectType* type = types->getObjectType(typeName);
        if (!type) {
            pf::Dictionary* parsed = vantelo_mzk::ObjectTypesManager::parseObjectTypes(
                "<objecttypes><objecttype name=\"" + typeName + "\"></objecttype></objecttypes>");
            type = dynamic_cast<vantelo_mzk::ObjectType*>(parsed->objectForKey(typeName));
            // Stored in the shared table before the parsed dictionary that holds the type is
            // released. The next object of the same type name finds it there and skips the
            // parsing.
            types->getObjectTypes()->setObject(type, typeName);
            parsed->release();
        }
        // The object is 20 by 20 and its centre is given within the brick: centre x 195 in a brick
        // at 800 puts its left edge at 985.
        vantelo_mzk::Object* object = vantelo_mzk::Object::create(type, brick, pf::Size(20, 20), centre);
        brick->addObject(object);
        return object;
    }

    // Eases the chase speed up for n ticks with the truck kept at x.
    void gainSpeed(int ticks, float x)
    {
        // Putting the truck back each tick lets only the speed grow, while window and limits see
        // the same position each time.
        for (int i = 0; i < ticks; ++i) {
            truck->setPositionX(x);
            truck->update(kTick);
        }
        truck->setPositionX(x);
    }

    BGameManager* game = nullptr;
    vantelo_mzk::Player* hero = nullptr;
    BTruck* truck = nullptr;
    vantelo_mzk::Environment* track = nullptr;
};

} // namespace

TEST_F(BTruckTest, OnlyItsSpriteJoinsTheWorldInLayerTwoAtTheStartLine)
{
    EXPECT_EQ(truck->getParent(), nullptr);
    pf::Sprite* sprite = truck->getTruckSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), world->getLayer(2));
    EXPECT_EQ(sprite->getFrameName(), "truck.png");
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 250.0f);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 200.0f);
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 1.0f);
    // The anchor is at the right edge, so the truck's x is its front. Its y lies 0.0625 x 200 =
    // 12.5 points above the bottom of the picture.
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().y, 0.0625f);
    EXPECT_EQ(truck->getPosition(), pf::Point(430, 48));
    EXPECT_EQ(sprite->getPosition(), truck->getPosition());
    const std::vector<std::string> wheels = {"truck-wheel.png (75, 31) 0", "truck-wheel.png (205, 31) 0"};
    EXPECT_EQ(gametest::describeChildren(sprite), wheels);

    // At scale 2 the start line and the picture follow.
    world->setTruck(nullptr);
    setScale(2.0f);
    truck = BTruck::create();
    truck->retain();
    world->setTruck(truck);
    EXPECT_EQ(truck->getPosition(), pf::Point(860, 96));
    EXPECT_FLOAT_EQ(truck->getTruckSprite()->getScaleX(), 2.0f);
}

TEST_F(BTruckTest, KeepsInsideItsWindowAroundTheHero)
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
        // Stopping sets the speed to 0, so each case starts from rest and the easing row can
        // expect a first step of exactly 0.08.
        truck->stop();
        truck->start();
        hero->setPosition(pf::Point(2000, 300));
        truck->setPositionX(c.truckX);
        truck->update(kTick);
        EXPECT_NEAR(truck->getPositionX(), c.expectedX, 1e-3);
        EXPECT_EQ(truck->getIsWaiting(), c.waiting);
        // The sprite is not a child of the truck, so update has to carry the position over to it.
        EXPECT_FLOAT_EQ(truck->getTruckSprite()->getPositionX(), truck->getPositionX());
    }
}

TEST_F(BTruckTest, SpeedEasesTowardsFourAndTheMoveAndWheelsFollowTheScale)
{
    hero->setPosition(pf::Point(2000, 300));
    truck->setPositionX(1600);
    truck->update(kTick);
    // Each tick closes 2 % of the gap to the top speed of 4: from rest that is 4 x 0.02 = 0.08.
    EXPECT_NEAR(truck->getSpeed(), 0.08f, 1e-5);
    // Starts at 1 because one update was already done above, for 50 in all.
    for (int i = 1; i < 50; ++i)
        truck->update(kTick);
    // 0.98 of the gap remains after each tick, so after 50 ticks the speed is 4 x (1 - 0.364),
    // about 2.54.
    EXPECT_NEAR(truck->getSpeed(), 4.0f * (1.0f - std::pow(0.98f, 50.0f)), 1e-3);

    // At scale 2 a tick moves twice the speed; a wheel turns 360 degrees per 125 s points.
    setScale(2.0f);
    hero->setPosition(pf::Point(4000, 300));
    truck->setPositionX(3500);
    auto* wheel = static_cast<pf::Sprite*>(truck->getTruckSprite()->getChildren().front());
    const float rotation = wheel->getRotation();
    // The speed of the coming tick, worked out with the same 2 % rule before update changes it.
    const float speed = truck->getSpeed() + (4.0f - truck->getSpeed()) * 0.02f;
    truck->update(kTick);
    EXPECT_NEAR(truck->getPositionX(), 3500.0f + 2.0f * speed, 1e-3);
    // The scale cancels out for the wheel: it rolls twice as far on a wheel twice as big. A speed
    // of 1 turns it by 2.88 degrees at either scale.
    EXPECT_NEAR(wheel->getRotation(), rotation + speed / 125.0f * 360.0f, 1e-3);
}

TEST_F(BTruckTest, BrakesBeforeItsFurthestPositionUntilItIsPast)
{
    hero->setPosition(pf::Point(1000, 300));
    // 100 ticks bring the speed to about 3.47. It has to be above 2, or the drop to 2 below would
    // not show any braking.
    gainSpeed(100, 500.0f);
    ASSERT_GT(truck->getSpeed(), 3.0f);

    truck->setPositionX(940);
    EXPECT_TRUE(truck->setMaxPosition(1000));
    truck->update(kTick);
    EXPECT_FLOAT_EQ(truck->getSpeed(), 2.0f); // (1000 - 940) / 120 x 4
    EXPECT_FLOAT_EQ(truck->getPositionX(), 942.0f);
    truck->update(kTick);
    // The braking speed is worked out anew from the distance left, now 58 points, which gives
    // about 1.93.
    EXPECT_NEAR(truck->getSpeed(), 58.0f / 120.0f * 4.0f, 1e-4);

    // A limit behind the truck is refused and the current one stays.
    EXPECT_FALSE(truck->setMaxPosition(900));
    // A furthest x behind the truck could never be braked for, so the refusal has to leave the
    // stop at 1000 in force.
    EXPECT_EQ(truck->getMaxPosition(), 1000);

    // Pushed past it (by the window), the limit goes without easing the speed that tick.
    const float held = truck->getSpeed();
    truck->setPositionX(1001);
    truck->update(kTick);
    EXPECT_EQ(truck->getMaxPosition(), 0);
    EXPECT_FLOAT_EQ(truck->getSpeed(), held);
    truck->update(kTick);
    EXPECT_GT(truck->getSpeed(), held);
}

TEST_F(BTruckTest, BrakedAtAMilestonesStopItWaitsThereThoughTheHeroIsOutOfReach)
{
    // The hero stuck past the stop: the truck never comes up beside him, and
    // a catch it began there would wait for it with the touches off.
    hero->setPosition(pf::Point(1300, 300));
    gainSpeed(100, 800.0f);
    ASSERT_TRUE(truck->setMaxPosition(1000));
    truck->update(kTick);
    EXPECT_FALSE(truck->getIsWaiting());
    int ticks = 0;
    // The braking speed is a thirtieth of the distance left, so the gap shrinks by a thirtieth
    // each tick and never closes fully. Waiting therefore has to begin within kAtLimit of the
    // stop; the cap of 1200 ticks only keeps a failure from looping.
    for (; ticks < 1200 && !truck->getIsWaiting(); ++ticks)
        truck->update(kTick);
    EXPECT_TRUE(truck->getIsWaiting()) << "still short of the stop after " << ticks << " ticks";
    EXPECT_LE(truck->getPositionX(), 1000.0f);
    EXPECT_GT(truck->getPositionX(), 1000.0f - BTruck::kAtLimit * game->getScale());
    EXPECT_EQ(truck->getMaxPosition(), 1000);

    // Without a limit it waits only beside the hero.
    truck->removeMaxPosition();
    truck->update(kTick);
    // With the hero at 1300 the front limit is 1375, far ahead of the truck, so nothing holds it
    // once the stop is gone.
    EXPECT_FALSE(truck->getIsWaiting());
}

TEST_F(BTruckTest, BrakeSoundPlaysOncePerStartNearTheFrontLimit)
{
    listenToEffects();
    hero->setPosition(pf::Point(1000, 300));
    // At 1030 one slow step leaves it short of the zone, which starts 40 points before the limit.
    truck->setPositionX(1030); // front limit 1075, brake zone from 1035
    truck->update(kTick);
    EXPECT_EQ(plays(BSoundManager::kFXTruckBreak), 0);
    truck->setPositionX(1036);
    truck->update(kTick);
    // A second tick inside the zone shows that the sound is not repeated while the truck stays
    // there.
    truck->update(kTick);
    EXPECT_EQ(plays(BSoundManager::kFXTruckBreak), 1);
    truck->stop();
    // Stopping and starting arms the sound again; the truck has not left the zone, so the next
    // tick plays it.
    truck->start();
    truck->update(kTick);
    EXPECT_EQ(plays(BSoundManager::kFXTruckBreak), 1);

    truck->beginRun();
    EXPECT_EQ(plays(BSoundManager::kFXTruckGo), 1);
}

TEST_F(BTruckTest, SmashesWhatIsUnderItsSilhouetteButTheGround)
{
    // Truck front at 1000, y 48: the bumper reaches x 990 up to y 115.5, the roof x 895 up to 188.
    truck->setPosition(pf::Point(1000, 48));
    vantelo_mzk::Brick* brick = addBrick(800.0f);
    vantelo_mzk::Object* bumper = addObject(brick, "box", pf::Point(195, 100)); // left 985, bottom 90
    vantelo_mzk::Object* roof = addObject(brick, "box", pf::Point(100, 180));   // left 890, bottom 170
    vantelo_mzk::Object* ahead = addObject(brick, "box", pf::Point(205, 60));   // left 995: past the bumper
    vantelo_mzk::Object* high = addObject(brick, "box", pf::Point(150, 190));   // cab's edge, above its top
    // Its left edge at 890 and its bottom at 6 put it well under the silhouette, so only its type
    // spares it.
    vantelo_mzk::Object* ground = addObject(brick, "ground", pf::Point(100, 16));
    truck->checkCollision();
    EXPECT_FALSE(bumper->getIsAvailable());
    EXPECT_FALSE(roof->getIsAvailable());
    EXPECT_TRUE(ahead->getIsAvailable());
    EXPECT_TRUE(high->getIsAvailable());
    EXPECT_TRUE(ground->getIsAvailable());
}

TEST_F(BTruckTest, CatchesOnlyWhenAllowedUnderItsSilhouetteAndNotASuperHero)
{
    truck->setPosition(pf::Point(1000, 48));
    struct Case {
        const char* what;
        pf::Point heroCorner;
        bool canCatch;
        bool uber;
        int requests;
    };
    // The corner is the hero's lower left one. With the truck's front at 1000 the bumper ends at
    // 990, so 989 is caught and 990 is not; the roof ends at y 188 and 48 + 141 = 189 clears it.
    // The super state comes last because nothing switches it off again.
    const Case cases[] = {
        {"behind the bumper, not allowed", {989, 68}, false, false, 0},
        {"behind the bumper", {989, 68}, true, false, 1},
        {"level with the bumper's front", {990, 68}, true, false, 0},
        {"above the roof", {880, 48 + 141}, true, false, 0},
        {"under the roof in the super state", {880, 100}, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Throws away the requests of the row before, so each count is that of one checkCatch.
        vantelo_mzk::EnvironmentTransitionsManager::deleteManager();
        truck->setCanCatch(c.canCatch);
        if (c.uber && !hero->isUber()) hero->startUberState();
        // The position is the hero's centre, so half his bounds are added to the corner from the
        // table.
        hero->setPosition(c.heroCorner + hero->getHalfBounds());
        truck->checkCatch();
        EXPECT_EQ(catchRequests(), c.requests);
    }

    // A super hero is passed, yet what the truck runs into still goes.
    vantelo_mzk::EnvironmentTransitionsManager::deleteManager();
    hero->setPosition(pf::Point(1000, 60));
    truck->setPositionX(1074);
    // Its left edge is at 800 + 270 - 10 = 1060, just inside the bumper, which reaches 1064 with
    // the front at 1074.
    vantelo_mzk::Object* box = addObject(addBrick(800.0f), "box", pf::Point(270, 60));
    truck->update(kTick);
    EXPECT_EQ(catchRequests(), 0);
    EXPECT_FALSE(box->getIsAvailable());
}

TEST_F(BTruckTest, HiddenOrInTheTutorialItFollowsAtItsKeptDistance)
{
    hero->setPosition(pf::Point(1000, 60));
    truck->setPosition(pf::Point(700, 48));
    truck->hide();
    // Hiding switches to following and fixes the gap of the moment, here 1000 - 700 = 300.
    EXPECT_TRUE(truck->getFollowPlayer());
    EXPECT_FALSE(truck->getTruckSprite()->isVisible());
    // Hidden, it neither smashes nor catches what it passes.
    truck->setCanCatch(true);
    // Placed where the truck lands after the hero's jump to 5000: its left edge at 4670 lies
    // behind the bumper at 4690, so a visible truck would have smashed it.
    vantelo_mzk::Object* box = addObject(addBrick(4000.0f), "box", pf::Point(680, 60));
    hero->setPositionX(5000);
    truck->update(kTick);
    EXPECT_FLOAT_EQ(truck->getPositionX(), 4700.0f);
    EXPECT_FLOAT_EQ(truck->getTruckSprite()->getPositionX(), 4700.0f);
    EXPECT_TRUE(box->getIsAvailable());
    EXPECT_EQ(catchRequests(), 0);
    truck->show();
    EXPECT_FALSE(truck->getFollowPlayer());
    EXPECT_TRUE(truck->getTruckSprite()->isVisible());
    // Showing the truck again only ends the following; it goes on from where it was.
    EXPECT_FLOAT_EQ(truck->getPositionX(), 4700.0f);

    // Before the tutorial is done, the truck keeps the distance it was given.
    game->setFtuIsCompleted(false);
    truck->setDistanceToPlayer(200);
    hero->setPositionX(6000);
    truck->update(kTick);
    // The 200 given here replaces the 300 kept from hiding: 6000 - 200.
    EXPECT_FLOAT_EQ(truck->getPositionX(), 5800.0f);
}

TEST_F(BTruckTest, TheTutorialEntranceCatchesUpAndTheRunFlagHoldsItStill)
{
    game->setFtuIsCompleted(false);
    hero->setPosition(pf::Point(1000, 60));
    truck->setPosition(pf::Point(500, 48));
    truck->setCanCatch(true);
    // Raises both flags: the entrance step and the general permission to run during the tutorial.
    truck->apparitionTruck();
    EXPECT_TRUE(truck->getCanRunTruckStepOne());
    EXPECT_TRUE(truck->getCanRunFTU());
    truck->update(kTick);
    // From 500 towards the hero at 1000 the gap is 500, and 4 % of it are 20 points.
    EXPECT_FLOAT_EQ(truck->getPositionX(), 520.0f); // 4 % of the gap
    EXPECT_NEAR(truck->getSpeed(), 0.08f, 1e-5);
    // Puts the hero right at the truck's front with catching allowed, to show that the entrance
    // itself does not catch him.
    hero->setPosition(pf::Point(530, 60));
    truck->update(kTick);
    EXPECT_EQ(catchRequests(), 0);

    truck->finTruck();
    EXPECT_FALSE(truck->getCanRunTruckStepOne());
    EXPECT_FALSE(truck->getCanRunFTU());
    const float x = truck->getPositionX();
    hero->setPositionX(3000);
    truck->update(kTick);
    EXPECT_FLOAT_EQ(truck->getPositionX(), x);

    // Stopped, it does not move either.
    truck->setCanRunFTU(true);
    game->setFtuIsCompleted(true);
    // The run flag and the tutorial are set back to normal first, so only the stop can be what
    // holds the truck.
    truck->stop();
    truck->update(kTick);
    EXPECT_FLOAT_EQ(truck->getPositionX(), x);
    EXPECT_FLOAT_EQ(truck->getSpeed(), 0.0f);
}

TEST_F(BTruckTest, AMilestoneStopInANewBrickHoldsTheTruckBackAtTheStop)
{
    gametest::GameEnvironment folder;
    MilestonesManager* milestones = MilestonesManager::sharedManager();
    milestones->load(gametest::parse(R"([{"id": 1, "distance": 100}])"));
    milestones->init();
    // The hero is put at the start, well short of the stop at 100 m.
    hero->setPositionX(0);
    // 32 points a metre: the stop at 3200, in the brick from 3000 to 3480, not in the one before.
    milestones->EnvironmentManagerListener_postProcessingBrickCallback(addBrick(2520.0f));
    EXPECT_EQ(truck->getMaxPosition(), 0);
    milestones->EnvironmentManagerListener_postProcessingBrickCallback(addBrick(3000.0f));
    EXPECT_EQ(truck->getMaxPosition(), 3200);
}

TEST_F(BTruckTest, ThePictureIsTheSameSizeInPointsInBothTiers)
{
    for (const char* tier : {"ld", "hd"}) {
        SCOPED_TRACE(tier);
        world->setTruck(nullptr);
        // Frames cached from the tier before are dropped ahead of the switch, so the new truck is
        // built from the pictures of the tier under test.
        pf::SpriteFrameCache::shared()->removeSpriteFrames();
        gametest::useAssetTier(tier);
        truck = BTruck::create();
        truck->retain();
        world->setTruck(truck);
        pf::Sprite* sprite = truck->getTruckSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_FLOAT_EQ(sprite->getContentSize().width, 250.0f);
        EXPECT_FLOAT_EQ(sprite->getContentSize().height, 200.0f);
        EXPECT_EQ(sprite->getChildren().size(), 2u) << "both wheels";
    }
}
