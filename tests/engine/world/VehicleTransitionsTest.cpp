/*
 * Drives the car, plane and submarine transitions, in and out, one step at a time, and checks the
 * hero, camera, level and posts along the way. A request starts a transition and does its opening
 * work; the test then moves the hero or answers for the HUD where the script waits on that, and
 * advance() lets the script notice. Position limits are tried just short of the value and then
 * where they pass. Vertical limits are built on the 320-point window height: 160 is half of it,
 * 960 three times.
 */
#include "world/EnvironmentTransitionToPlane.h"

#include "components/CollideManager.h"
#include "core/Camera.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "engine/world/StageFixture.h"
#include "world/BackgroundManager.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionFromPlane.h"
#include "world/EnvironmentTransitionFromSubmarine.h"
#include "world/EnvironmentTransitionToCar.h"
#include "world/EnvironmentTransitionToSubmarine.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/actions/DelayTime.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Scene.h"

#include <gtest/gtest.h>

using namespace vantelo_mzk;

namespace {

// The submarine HUD that answers the start post from inside it.
class EagerHud : public pf::Ref {
public:
    // The object registers on construction and unregisters on destruction, so the notification
    // center is not left holding a dead observer.
    EagerHud() { pf::NotificationCenter::shared()->addObserver(this, notification_selector(EagerHud::start), kStart); }
    ~EagerHud() override { pf::NotificationCenter::shared()->removeAllObservers(this); }
    void start(pf::Ref*) { Notifier::post(EnvironmentTransitionToSubmarine::kTransitionToSubmarineFinishNotification); }

    // Must match the name the transition posts at its start; otherwise start() would not run and
    // the dive would stay waiting at step 1.
    static constexpr const char* kStart = "TransitionToSubmarineStartNotification";
};

class VehicleTransitionsTest : public stagetest::StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        game->setScale(2.0f);
        beach = makeEnvironment("beach", 0);
        enterStandardEnvironment("beach");
        ASSERT_EQ(EnvironmentManager::sharedManager()->getCurrentEnvironment(), beach);
    }

    // The "go" sign over the game, or none.
    pf::Sprite* startSign() const
    {
        // The sign hangs on the scene itself, not in the world, so scrolling the world does not
        // carry it along. Children that are not sprites fail the cast and are passed over.
        for (pf::Node* child : scene->getChildren()) {
            auto* sprite = dynamic_cast<pf::Sprite*>(child);
            if (sprite && sprite->getFrameName() == "start-go.png") return sprite;
        }
        return nullptr;
    }
    // An explosion node whose action shows whether the hero exploded.
    pf::Node* armExplosion()
    {
        pf::Node* node = pf::Node::create();
        player()->addChild(node);
        player()->setExplosionNode(node);
        // The one-second delay is still running when a test looks, so the node counts 1 running
        // action after an explosion and 0 without one.
        player()->setExplosionAction(pf::DelayTime::create(1.0f));
        return node;
    }

    Environment* beach = nullptr;
};

} // namespace

// The script moves from step 1 to 2 when the hero's x reaches the road's 960: at 959 three steps
// change nothing, at 960 one is enough. The standard brick at 0 has been reached long before but
// does not count, as its state is not the car's.
TEST_F(VehicleTransitionsTest, CarEntryWaitsForTheFirstRoadBrickToReachTheHero)
{
    // These flags start opposite to what entering the car must leave, so the checks below show
    // that they are written.
    player()->setCarCanJump(true);
    player()->setCarJumpHeld(true);
    player()->setGravitySensitive(false);
    BrickModel* road = addBlankModel(beach, "road", BrickModel::kStateCar);
    BrickModel* flat = addBlankModel(beach, "flat", BrickModel::kStateStandard);
    placeBrick(flat, 0.0f);
    placeBrick(road, 960.0f);

    auto* car = static_cast<EnvironmentTransitionToCar*>(request(EnvironmentTransitionTypes::ToCar));
    EXPECT_EQ(postedInts(GameManager::kSpecialStateNotification), std::vector<int>{1});
    advance();
    EXPECT_EQ(player()->getSpecialState(), GameManager::kSpecialStateCar);
    EXPECT_FALSE(player()->getCarCanJump());
    EXPECT_FALSE(player()->getCarJumpHeld());
    EXPECT_TRUE(player()->getGravitySensitive());
    EXPECT_EQ(countPosts(GameManager::kExpEnvNotification), 1);

    player()->setPositionX(959.0f);
    advance(3);
    EXPECT_EQ(car->getStep(), 1) << "the road is still ahead";
    player()->setPositionX(960.0f);
    advance();
    EXPECT_EQ(car->getStep(), 2);
    EXPECT_FALSE(car->getIsDone());
    advance();
    EXPECT_TRUE(car->getIsDone());
    EXPECT_EQ(countPosts(EnvironmentTransitionToCar::kTransitionToCarRoadAppearedNotification), 1);
    EXPECT_EQ(countPosts(GameManager::kSpecialStateTransitionEndNotification), 1);
    EXPECT_TRUE(player()->isSpecialStateTimerRunning());

    pf::Sprite* sign = startSign();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign, car->getStartSign());
    EXPECT_EQ(sign->getPosition(), pf::Point(240.0f, 160.0f));
    EXPECT_FLOAT_EQ(sign->getScale(), 2.0f);
    // The sign's second passes in director frames; advance() steps only the transitions manager.
    frames(1.1f);
    EXPECT_EQ(startSign(), nullptr) << "gone after a second";
}

// A ride that ran out its time ends quietly, with 0 running actions on the explosion node;
// otherwise the vehicle blows up and the count is 1. The tutorial flag varies separately and
// decides whether the hint is posted.
TEST_F(VehicleTransitionsTest, ExitsExplodeOnlyADestroyedVehicleAndHintUnlearntOnes)
{
    const struct Case {
        int type;
        int state;
        bool timedOut;
        bool tutorialDone;
    } cases[] = {
        {EnvironmentTransitionTypes::FromCar, GameManager::kSpecialStateCar, true, true},
        {EnvironmentTransitionTypes::FromCar, GameManager::kSpecialStateCar, false, false},
        {EnvironmentTransitionTypes::FromPlane, GameManager::kSpecialStatePlane, true, false},
        {EnvironmentTransitionTypes::FromPlane, GameManager::kSpecialStatePlane, false, true},
        {EnvironmentTransitionTypes::FromSubmarine, GameManager::kSpecialStateSubmarine, true, false},
        {EnvironmentTransitionTypes::FromSubmarine, GameManager::kSpecialStateSubmarine, false, true},
    };
    for (const Case& c : cases) {
        // A new manager and an empty record per case, so the counts below belong to this exit
        // alone.
        EnvironmentTransitionsManager::deleteManager();
        clearPosts();
        pf::Node* explosion = armExplosion();
        // The flags are set before the request because the hint already goes out with it, before
        // the first step.
        game->setendTimeVehicle(c.timedOut);
        game->setFtuCarIsCompleted(c.tutorialDone);
        game->setFtuPlaneIsCompleted(c.tutorialDone);
        game->setFtuSMIsCompleted(c.tutorialDone);
        player()->setSpecialState(c.state);
        EnvironmentTransition* exit = request(c.type);
        EXPECT_FALSE(game->getTouchSensitive()) << c.type;
        EXPECT_EQ(countPosts(GameManager::kFtuVehiclesActionNotification), c.tutorialDone ? 0 : 1) << c.type;
        advance();
        EXPECT_EQ(explosion->numberOfRunningActions(), c.timedOut ? 0u : 1u) << c.type << " " << c.timedOut;
        // The exit uses up the flag, so the next ride does not inherit it.
        EXPECT_FALSE(game->getendTimeVehicle()) << c.type;
        EXPECT_EQ(player()->getSpecialState(), GameManager::kSpecialStateOnFoot) << c.type;
        // The car's exit ends on its first step; the others wait for the level or the HUD.
        if (!exit->getIsDone()) exit->end();
        EXPECT_TRUE(game->getTouchSensitive()) << c.type;
        EXPECT_EQ(postedInts(GameManager::kSpecialStateNotification), std::vector<int>{0}) << c.type;
        explosion->removeFromParent();
        player()->setExplosionNode(nullptr);
    }
}

TEST_F(VehicleTransitionsTest, CarExitTakesOneTickAndReadiesTheJump)
{
    player()->setSpecialState(GameManager::kSpecialStateCar);
    player()->setCarCanJump(false);
    game->setendTimeVehicle(true);
    EnvironmentTransition* exit = request(EnvironmentTransitionTypes::FromCar);
    advance();
    EXPECT_TRUE(exit->getIsDone());
    EXPECT_TRUE(player()->getCarCanJump());
    EXPECT_EQ(countPosts(GameManager::kExpEnvNotification), 1);
}

// The script goes through steps 2, 3, 4 and 5: climb past a height, wait for the plane level, rise
// into it from below, then glide until the hero stops rising. Flags are preset to the opposite of
// what the request or the end must leave.
TEST_F(VehicleTransitionsTest, TakeOffClimbsSwapsTheLevelUnderTheHeroAndGlides)
{
    Environment* plane = makeEnvironment("plane", 2);
    game->setTouchSensitive(true);
    player()->setGravitySensitive(true);
    camera()->setManualOverride(true);
    auto* takeOff = static_cast<EnvironmentTransitionToPlane*>(request(EnvironmentTransitionTypes::ToPlane));
    EXPECT_EQ(takeOff->getClimbAcceleration(), pf::Point(1.0f, 1.0f));
    EXPECT_EQ(takeOff->getGlideAcceleration(), pf::Point(1.0f, 0.0f));
    EXPECT_FALSE(player()->getGravitySensitive());
    EXPECT_FLOAT_EQ(camera()->getTargetFreedomZone().top, 0.0f);
    EXPECT_FALSE(game->getTouchSensitive());
    EXPECT_EQ(postedInts(GameManager::kSpecialStateNotification), std::vector<int>{2});

    advance();
    EXPECT_EQ(takeOff->getStep(), 2) << "no step 1";
    EXPECT_EQ(player()->getSpecialState(), GameManager::kSpecialStatePlane);
    EXPECT_TRUE(player()->getPlaneRising());
    EXPECT_TRUE(bypassed());
    EXPECT_EQ(countPosts(EnvironmentTransitionToPlane::kEnvironmentTransitionToPlaneStartNotification), 1);

    // 2.5 * 320 is 800 and the comparison is strict, so 801 passes where 800 does not.
    player()->setPositionY(800.0f);
    advance();
    EXPECT_EQ(takeOff->getStep(), 2) << "2.5 window heights is not above them";
    EXPECT_EQ(player()->getAcceleration(), pf::Point(1.0f, 1.0f));
    player()->setPositionY(801.0f);
    advance();
    EXPECT_EQ(takeOff->getStep(), 3);
    EXPECT_FALSE(BackgroundManager::sharedManager()->getVisible());
    EXPECT_EQ(EnvironmentManager::sharedManager()->getCurrentEnvironment(), nullptr);
    EXPECT_EQ(EnvironmentManager::sharedManager()->getNextEnvironment(), plane);

    // Step 3 takes two ticks: this one makes the plane level current, and the next moves the hero
    // beneath it.
    advance();
    EXPECT_EQ(EnvironmentManager::sharedManager()->getCurrentEnvironment(), plane) << "asked to proceed";
    EXPECT_EQ(takeOff->getStep(), 3);
    world->setPosition(pf::Point(-100.0f, -900.0f));
    Layer* layer3 = world->getLayer(3);
    const pf::Point layerBefore = layer3->getPosition();
    advance();
    EXPECT_EQ(takeOff->getStep(), 4);
    EXPECT_FLOAT_EQ(camera()->getMinCameraY(), -960.0f);
    // The hero moves from 801 to one screen below the level; the world and
    // layer 3 move so that nothing jumps on the screen.
    const float d = -320.0f - 801.0f;
    // Here d is -1121. Hero and world add up to 801 - 900 = -99 before and -320 + 221 = -99 after,
    // so the hero keeps its place on the screen. Layer 3 moves by d itself, which cancels the
    // world's opposite shift.
    EXPECT_FLOAT_EQ(player()->getPositionY(), -320.0f);
    EXPECT_FLOAT_EQ(world->getPositionY(), -900.0f - d);
    EXPECT_FLOAT_EQ(layer3->getPositionY(), layerBefore.y + d);
    EXPECT_FLOAT_EQ(layer3->getOffset().y, d);
    EXPECT_FLOAT_EQ(world->getPositionX(), -100.0f);

    player()->setPositionY(160.0f);
    advance();
    EXPECT_EQ(takeOff->getStep(), 4);
    player()->setPositionY(161.0f);
    advance();
    EXPECT_EQ(takeOff->getStep(), 5);
    EXPECT_TRUE(player()->getGravitySensitive());
    EXPECT_EQ(player()->getAcceleration(), pf::Point(1.0f, 0.0f));
    // 22 * 16 is 352, doubled by the scale to 704; less the 320 window height that leaves 384.
    EXPECT_FLOAT_EQ(camera()->getMaxCameraY(), 22.0f * 16.0f * 2.0f - 320.0f);

    // An upward speed of 0.5 keeps the glide going; at 0 it ends.
    player()->setVelocity(pf::Point(3.0f, 0.5f));
    advance();
    EXPECT_FALSE(takeOff->getIsDone());
    player()->setVelocity(pf::Point(3.0f, 0.0f));
    advance();
    EXPECT_TRUE(takeOff->getIsDone());
    EXPECT_FALSE(bypassed());
    EXPECT_FLOAT_EQ(camera()->getMinCameraY(), -64.0f);
    EXPECT_NE(startSign(), nullptr);
    const std::vector<std::string> posts = postedNames();
    // The plane's own end post must come directly before the general one. The second assert makes
    // sure a post follows before end + 1 is read.
    const auto end = std::find(posts.begin(), posts.end(), "EnvironmentTransitionToPlaneEndNotification");
    ASSERT_NE(end, posts.end());
    ASSERT_NE(end + 1, posts.end());
    EXPECT_EQ(*(end + 1), GameManager::kSpecialStateTransitionEndNotification);
    EXPECT_FALSE(player()->getPlaneRising());
    EXPECT_FALSE(camera()->getManualOverride());
    const CameraZone zone = camera()->getTargetFreedomZone();
    EXPECT_FLOAT_EQ(zone.top, zone.bottom);
    EXPECT_FLOAT_EQ(zone.bottom, 64.0f);
    EXPECT_FLOAT_EQ(zone.origin.x, 72.0f);
    EXPECT_TRUE(game->getTouchSensitive());
    EXPECT_TRUE(player()->isSpecialStateTimerRunning());
}

// The hero falls below the plane level, a standard level is chosen and made current, and the hero
// is then put at 960, three window heights up, to drop in. Here -320 itself passes the limit,
// unlike the strict limits of take-off.
TEST_F(VehicleTransitionsTest, PlaneExitDropsTheHeroIntoAFreshStandardLevel)
{
    Environment* forest = makeEnvironment("forest", 0);
    game->setendTimeVehicle(true);
    player()->setSpecialState(GameManager::kSpecialStatePlane);
    auto* exit = static_cast<EnvironmentTransitionFromPlane*>(request(EnvironmentTransitionTypes::FromPlane));
    EXPECT_FLOAT_EQ(camera()->getMinCameraY(), -960.0f);
    EXPECT_TRUE(bypassed());
    EXPECT_EQ(player()->getSpecialState(), GameManager::kSpecialStateOnFoot);

    player()->setPositionY(-319.0f);
    advance();
    EXPECT_EQ(exit->getStep(), 0);
    player()->setPositionY(-320.0f);
    camera()->setMaxCameraY(500.0f);
    advance();
    EXPECT_EQ(exit->getStep(), 1);
    EXPECT_FLOAT_EQ(camera()->getMaxCameraY(), -1.0f);
    EXPECT_EQ(EnvironmentManager::sharedManager()->getCurrentEnvironment(), nullptr);
    Environment* next = EnvironmentManager::sharedManager()->getNextEnvironment();
    ASSERT_TRUE(next == forest || next == beach);
    advance(3);
    EXPECT_EQ(exit->getStep(), 1) << "the brick step makes it current";

    // Done by the test in place of the brick step, since the transition waits for a current level
    // and does not create it.
    EnvironmentManager::sharedManager()->createCurrentEnvironment();
    // Backgrounds are hidden first, so finding them visible later shows that the transition turned
    // them on.
    BackgroundManager::sharedManager()->showBackgrounds(false);
    world->setPosition(pf::Point(0.0f, 100.0f));
    const float layerY = world->getLayer(3)->getPositionY();
    player()->setPositionY(-350.0f);
    advance();
    EXPECT_TRUE(exit->getIsDone());
    EXPECT_TRUE(BackgroundManager::sharedManager()->getVisible());
    EXPECT_FLOAT_EQ(player()->getPositionY(), 960.0f);
    // The hero moves up by 960 + 350 = 1310, so the world goes down to 100 - 1310 = -1210; their
    // sum is -250 before and after.
    EXPECT_FLOAT_EQ(world->getPositionY(), 100.0f - (960.0f + 350.0f));
    EXPECT_FLOAT_EQ(world->getLayer(3)->getPositionY(), layerY + 960.0f + 350.0f);
    EXPECT_FALSE(bypassed());
    EXPECT_FLOAT_EQ(camera()->getMinCameraY(), 0.0f);
    EXPECT_FLOAT_EQ(camera()->getTargetFreedomZone().top, Camera::getOriginalCameraZone().top);
    EXPECT_TRUE(game->getTouchSensitive());
}

// The HUD's finish post counts only while the script waits in step 1. One sent at step 0 is
// dropped, not saved, as the ten further steps show. Once heard, it takes effect on the next step.
TEST_F(VehicleTransitionsTest, SubmarineScriptsMoveOnOnlyOnTheHudFinishWhileWaiting)
{
    camera()->setMaxCameraY(-1.0f);
    auto* dive = static_cast<EnvironmentTransitionToSubmarine*>(request(EnvironmentTransitionTypes::ToSubmarine));
    EXPECT_EQ(postedInts(GameManager::kSpecialStateNotification), std::vector<int>{3});
    EXPECT_FLOAT_EQ(camera()->getMaxCameraY(), 0.0f);
    Notifier::post(EnvironmentTransitionToSubmarine::kTransitionToSubmarineFinishNotification);
    EXPECT_EQ(dive->getStep(), 0) << "too early: ignored";
    player()->setSubmarineMaxHeight(120.0f);
    advance();
    EXPECT_EQ(dive->getStep(), 1);
    EXPECT_EQ(player()->getSpecialState(), GameManager::kSpecialStateSubmarine);
    EXPECT_FLOAT_EQ(player()->getSubmarineMaxHeight(), 0.0f);
    EXPECT_EQ(countPosts(EnvironmentTransitionToSubmarine::kTransitionToSubmarineStartNotification), 1);
    advance(10);
    EXPECT_FALSE(dive->getIsDone()) << "the early post does not count";
    Notifier::post(EnvironmentTransitionToSubmarine::kTransitionToSubmarineFinishNotification);
    advance();
    EXPECT_TRUE(dive->getIsDone());
    EXPECT_NE(startSign(), nullptr);
    EXPECT_TRUE(player()->isSpecialStateTimerRunning());
    EXPECT_EQ(countPosts(GameManager::kSpecialStateTransitionEndNotification), 1);

    // Marks the ride as timed out, so the exit plays no explosion.
    game->setendTimeVehicle(true);
    auto* surface =
        static_cast<EnvironmentTransitionFromSubmarine*>(request(EnvironmentTransitionTypes::FromSubmarine));
    Notifier::post(EnvironmentTransitionFromSubmarine::kTransitionFromSubmarineFinishNotification);
    advance();
    EXPECT_EQ(surface->getStep(), 1);
    EXPECT_EQ(countPosts(EnvironmentTransitionFromSubmarine::kTransitionFromSubmarineStartNotification), 1);
    Notifier::post(EnvironmentTransitionFromSubmarine::kTransitionFromSubmarineFinishNotification);
    EXPECT_FALSE(surface->getIsDone()) << "ends on its next step";
    advance();
    EXPECT_TRUE(surface->getIsDone());
    EXPECT_FLOAT_EQ(camera()->getMaxCameraY(), -1.0f);
    // The record is not cleared between the rides, so it holds the dive's 3 and then the exit's 0.
    // The outer parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(postedInts(GameManager::kSpecialStateNotification), (std::vector<int>{3, 0}));
}

// The answer arrives while the start post is still being sent, so the script must already count as
// waiting by then. One advance() therefore goes from step 0 through 1 to 2.
TEST_F(VehicleTransitionsTest, AHudAnsweringInsideTheStartPostIsHeard)
{
    auto* hud = new EagerHud();
    auto* dive = static_cast<EnvironmentTransitionToSubmarine*>(request(EnvironmentTransitionTypes::ToSubmarine));
    advance();
    EXPECT_EQ(dive->getStep(), 2);
    advance();
    EXPECT_TRUE(dive->getIsDone());
    // Letting go of the HUD lets its destructor unregister it, so it does not answer posts made
    // after this test.
    hud->release();
}
