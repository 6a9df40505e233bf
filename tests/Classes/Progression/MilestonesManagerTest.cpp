// Distance milestones: which one is next, the per-step stop and pass, the
// listeners, and the signs placed in new bricks.

#include "Progression/MilestonesManager.h"

#include "App/BGameManager.h"
#include "Run/BEnvironmentManager.h"
#include "Run/BTruck.h"
#include "Classes/GameTestSupport.h"
#include "core/World.h"
#include "player/Player.h"
#include "objects/Object.h"
#include "objects/ObjectModel.h"
#include "objects/ObjectType.h"
#include "objects/ObjectTypesManager.h"
#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Dictionary.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentTypes.h"
#include "world/ModelsLoader.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gametest::parse;

// Writes each call as text, with " sign" added when an object came along, so one comparison checks
// order, milestone and sign. It can also remove another listener from inside a stop.
struct Recorder : MilestonesManagerListener {
    void milestonesManagerStopPassCallback(Milestone* milestone, vantelo_mzk::Object* sign) override
    {
        events.push_back("stop " + std::to_string(milestone->getID()) + (sign ? " sign" : ""));
        if (removeOnStop) MilestonesManager::removeListener(removeOnStop);
    }
    void milestonesManagerMilestonePassCallback(Milestone* milestone, vantelo_mzk::Object* sign) override
    {
        events.push_back("pass " + std::to_string(milestone->getID()) + (sign ? " sign" : ""));
    }
    std::vector<std::string> events;
    // Not owned; null removes nobody.
    MilestonesManagerListener* removeOnStop = nullptr;
};

// A world with only a player and a table of three milestones, deliberately out of order: the
// lowest id is also the farthest away. Tests move the hero with runTo() and call the manager's
// update themselves, so they decide when a stop or pass can happen.
class Milestones : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        game = BGameManager::sharedBManager();
        manager = MilestonesManager::sharedManager();
        world = new vantelo_mzk::World();
        player = vantelo_mzk::Player::create();
        // The fixture's own reference, given back in TearDown once the world no longer points to
        // the player.
        player->retain();
        world->setPlayer(player);
        game->setWorld(world);
        // Id 2 carries a number for its suit and an object for its rewards, both of the wrong
        // kind, to show that the record still loads.
        manager->load(parse(R"([{"id": 3, "distance": 50}, {"id": 1, "distance": 900},
                                {"id": 2, "distance": 100, "suit": 7, "reward": {"no": 1}}])"));
    }
    void TearDown() override
    {
        // The listener list is static and would otherwise keep pointers to members about to be
        // destroyed.
        MilestonesManager::removeListener(&recorder);
        MilestonesManager::removeListener(&other);
        // From the outside in: the game lets go of the world, the world of the player, and only
        // then are the two references given back.
        game->setWorld(nullptr);
        world->setPlayer(nullptr);
        player->release();
        world->release();
    }
    // The hero runs to that distance (32 points a metre at scale 1).
    void runTo(int metres)
    {
        // Moves the hero and runs one game update, because the distance is worked out from the
        // position there. The assertion at the end leaves only this helper when it fails; the test
        // itself goes on.
        game->setGameRunning(true);
        player->setPositionX(static_cast<float>(game->convertDistanceIntoPixels(metres)));
        game->update(1.0f / 60);
        ASSERT_EQ(game->getDistance(), metres);
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameManager* game = nullptr;
    MilestonesManager* manager = nullptr;
    Recorder recorder, other;
    vantelo_mzk::World* world = nullptr;
    vantelo_mzk::Player* player = nullptr;
};

TEST_F(Milestones, IdsNotDistancesGiveTheOrderAndReachedOnesAreSkipped)
{
    ASSERT_NE(manager->getNextMilestone(), nullptr);
    EXPECT_EQ(manager->getNextMilestone()->getID(), 1) << "lowest id first, whatever its distance";
    // The reached ids count only from the next init(), which picks the lowest id left: 2, even
    // though 3 is nearer.
    game->setMilestonesID({1, 3});
    manager->init();
    EXPECT_EQ(manager->getNextMilestone()->getID(), 2);
    EXPECT_EQ(manager->getById(2)->getSuitIdentifier(), Suit::kSuitNone) << "a suit of the wrong kind";
    EXPECT_TRUE(manager->getById(2)->getRewards().empty()) << "a reward that is not a list";

    game->setMilestonesID({1, 2, 3});
    EXPECT_EQ(manager->init(), nullptr);
    EXPECT_FALSE(manager->isActive());
    EXPECT_EQ(manager->getNextMilestone(), nullptr);
    // With every milestone reached there is no next one, and an update has to cope with that.
    manager->update(1.0f / 60);

    manager->load(parse("{}"));
    EXPECT_EQ(manager->getNextMilestone(), nullptr) << "an empty table";
}

TEST_F(Milestones, MilestoneBehindIsStoppedAtAndPassedInOneStepOnce)
{
    MilestonesManager::addListener(&recorder);
    MilestonesManager::addListener(&other);
    MilestonesManager::addListener(&other);
    // One metre short of milestone 1, at 900 m. The other milestones are long behind but not next,
    // so they stay silent.
    runTo(899);
    manager->update(1.0f / 60);
    EXPECT_TRUE(recorder.events.empty());
    runTo(950);
    manager->update(1.0f / 60);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"stop 1", "pass 1"})) << "no sign: the pass follows";
    // Two entries, each told of the stop and of the pass.
    EXPECT_EQ(other.events.size(), 4u) << "listed twice, called twice";
    manager->update(1.0f / 60);
    // The rules recorded milestone 1 as passed; the next one (2, at 100 m) is behind too.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"stop 1", "pass 1", "stop 2", "pass 2"}))
        << "milestone 1 is not passed again";

    // One call is enough for both entries.
    MilestonesManager::removeListener(&other);
    const auto& listeners = MilestonesManager::getListeners();
    EXPECT_EQ(std::count(listeners.begin(), listeners.end(), &other), 0) << "every occurrence removed";
}

TEST_F(Milestones, ListenerRemovedDuringTheWalkIsNotCalledAgain)
{
    recorder.removeOnStop = &other;
    MilestonesManager::addListener(&recorder);
    MilestonesManager::addListener(&other);
    runTo(1000);
    manager->update(1.0f / 60);
    EXPECT_EQ(recorder.events.size(), 2u);
    // The stop goes over a copy taken before the removal, so it still arrives. The pass starts
    // from the changed list and leaves this listener out. Keep this in mind when a listener is
    // destroyed inside a callback: the walk under way may still call it.
    EXPECT_EQ(other.events, std::vector<std::string>{"stop 1"}) << "the walk's copy still reaches it once";
}

// Adds what placing signs needs: the two object types and a brick model 400 points wide. Each
// brick goes to the manager the way a newly built one would, and the manager decides from its
// position whether a sign belongs in it.
class MilestoneSigns : public Milestones {
protected:
    void SetUp() override
    {
        Milestones::SetUp();
        pf::Dictionary* types = vantelo_mzk::ObjectTypesManager::parseObjectTypes(
            R"(<types><objecttype name="stop"/><objecttype name="milestone"/></types>)");
        // The manager keeps the types itself, so the reference from parsing is given back at once.
        vantelo_mzk::ObjectTypesManager::sharedManager()->setObjectTypes(types);
        types->release();
        // Leaves milestone 2 as the next one, whose 100 m are 3200 points; the positions in the
        // tests below are worked out from that.
        game->setMilestonesID({1, 3});
        manager->init(); // next: 2 at 100 m
        model = new vantelo_mzk::BrickModel("test", nullptr, "none.plist");
        model->setWidth(400.0f);
    }
    void TearDown() override
    {
        // The order is fixed: bricks, then the pool that may still hold them, then the model, and
        // the world and player last.
        for (vantelo_mzk::Brick* brick : bricks)
            brick->release();
        // The bricks use their model until they go.
        pf::AutoreleasePool::shared().drain();
        model->release();
        Milestones::TearDown();
    }
    // The position is set before the callback, since the manager compares the brick's span with
    // the place of the sign. The brick is kept until TearDown, so the objects in it can still be
    // looked at.
    vantelo_mzk::Brick* brickAt(float x)
    {
        vantelo_mzk::Brick* brick = vantelo_mzk::Brick::create(nullptr, model);
        brick->setPositionX(x);
        brick->retain();
        bricks.push_back(brick);
        manager->EnvironmentManagerListener_postProcessingBrickCallback(brick);
        return brick;
    }
    vantelo_mzk::BrickModel* model = nullptr;
    std::vector<vantelo_mzk::Brick*> bricks;
};

TEST_F(MilestoneSigns, StopInTheBrickHoldingItsDistanceAndTheSignFifteenMetresOn)
{
    // 32 points a metre: the stop at 3200, the milestone sign at 3680.
    vantelo_mzk::Brick* before = brickAt(2600.0f);
    EXPECT_FALSE(before->getNoBox()) << "100 m ahead is not under 100";
    EXPECT_EQ(manager->getNextMilestoneManagerContainer()->stopObject, nullptr);

    // Spans 3000 to 3400: the stop at 3200 sits 200 points in, while the milestone sign at 3680
    // lies beyond the end and has to wait for a later brick.
    brickAt(3000.0f);
    MilestonesManager::MilestonesManagerContainer* next = manager->getNextMilestoneManagerContainer();
    ASSERT_NE(next->stopObject, nullptr);
    EXPECT_FLOAT_EQ(next->stopObject->getPositionX(), 200.0f);
    EXPECT_TRUE(game->getDestroyBrickForMilestone());
    EXPECT_EQ(next->milestoneObject, nullptr);

    // Fifteen metres are 480 points, so the sign is 280 into this brick; it is placed 40 less, at
    // 240.
    brickAt(3400.0f);
    ASSERT_NE(next->milestoneObject, nullptr);
    EXPECT_FLOAT_EQ(next->milestoneObject->getPositionX(), 3680.0f - 3400.0f - 40.0f);

    // Told that an object is gone, the manager clears the one pointer that matches and keeps the
    // other, so it never holds on to a destroyed sign.
    manager->ObjectListener_objectDestroyCallback(next->stopObject);
    EXPECT_EQ(next->stopObject, nullptr);
    EXPECT_NE(next->milestoneObject, nullptr);
}

TEST_F(MilestoneSigns, InThePlaneTheTrackIsClearedButNoSignIsPlaced)
{
    // The sample container's environments, the plane's sky current.
    BEnvironmentManager* environments = BEnvironmentManager::initManager();
    // The environments must be loaded before one can be picked by name, and the pick only becomes
    // current with the step after it. The two assertions make sure the plane's sky is really in
    // place, or the rest would prove nothing.
    vantelo_mzk::ModelsLoader::loadEnvironments();
    environments->loadNextEnvironmentByName(vantelo_mzk::EnvironmentTypes::Special, "plane");
    environments->proceedToNextEnvironment();
    ASSERT_NE(environments->getCurrentEnvironment(), nullptr);
    ASSERT_EQ(environments->getCurrentEnvironment()->getName(), "plane");

    BTruck* truck = BTruck::create();
    truck->retain(); // the world keeps the reference it is handed
    world->setTruck(truck);
    // The same two positions that receive the stop and the milestone sign on the ground.
    vantelo_mzk::Brick* stop = brickAt(3000.0f);
    vantelo_mzk::Brick* sign = brickAt(3400.0f);
    MilestonesManager::MilestonesManagerContainer* next = manager->getNextMilestoneManagerContainer();
    EXPECT_EQ(next->stopObject, nullptr);
    EXPECT_EQ(next->milestoneObject, nullptr);
    // The pointers above could be null with an object still added, so the bricks' own lists are
    // searched too.
    for (vantelo_mzk::Brick* brick : {stop, sign})
        for (pf::Ref* object : *brick->getObjects())
            EXPECT_NE(static_cast<vantelo_mzk::Object*>(object)->getTypeName(), "stop");
    EXPECT_TRUE(game->getDestroyBrickForMilestone()) << "the stop still clears the track";
    // 100 m at 32 points: the truck is held at the stop's place although no sign stands there.
    EXPECT_EQ(truck->getMaxPosition(), 3200) << "and holds the truck";
    world->setTruck(nullptr);
}

TEST_F(MilestoneSigns, AcceleratorHalvesThePointsAheadAndBordersPlaceNothing)
{
    runTo(20); // 80 m to go: bricks carry no box or hen
    game->setAccelerator(2.0f);
    // With 80 m to go, under the limit of 100, a brick goes without boxes and hens even where it
    // holds no sign.
    vantelo_mzk::Brick* first = brickAt(0.0f);
    EXPECT_TRUE(first->getNoBox());
    EXPECT_TRUE(first->getNoHen());
    // The hero at 640; 80 m at 32 points a metre, halved: the stop at 1920,
    // exactly a border of both bricks.
    brickAt(1520.0f);
    // 80 m are 2560 points, halved to 1280, and 640 more for the hero gives 1920. The first brick
    // ends there and this one starts there; as neither border counts as inside, no stop is placed
    // and the track is not cleared.
    brickAt(1920.0f);
    EXPECT_EQ(manager->getNextMilestoneManagerContainer()->stopObject, nullptr);
    EXPECT_FALSE(game->getDestroyBrickForMilestone());
    // The milestone sign, 480 points on (unscaled), at 2400.
    brickAt(2200.0f);
    // Spans 2200 to 2600 and holds 2400, so the milestone sign comes even though its stop was
    // never placed.
    ASSERT_NE(manager->getNextMilestoneManagerContainer()->milestoneObject, nullptr);
}

// The clouds freeze the distance, so a milestone near when the hero went up
// keeps the track cleared for as long as he is there: the end brick's way
// out must survive it, and any later explosion (a revive, a mushroom's end).
TEST_F(MilestoneSigns, TheCloudsWayOutSurvivesTheTrackClearedForAMilestone)
{
    // Replaces the types from SetUp with a table that also has the way out and a coin; the two
    // sign types must stay in it for the brick placed next.
    pf::Dictionary* types = vantelo_mzk::ObjectTypesManager::parseObjectTypes(
        R"(<types><objecttype name="stop"/><objecttype name="milestone"/><objecttype name="quit"/>)"
        R"(<objecttype name="coin"/></types>)");
    vantelo_mzk::ObjectTypesManager::sharedManager()->setObjectTypes(types);
    types->release();
    brickAt(3000.0f);
    ASSERT_TRUE(game->getDestroyBrickForMilestone());

    auto* end = new vantelo_mzk::BrickModel("clouds_end", nullptr, "none.plist");
    end->setWidth(640.0f);
    for (const char* name : {"quit", "coin"}) {
        // The list keeps its own reference, so the one from new is given back after adding. Both
        // objects have the same size and place, which leaves the type as the only difference
        // between them.
        auto* object = new vantelo_mzk::ObjectModel(end);
        object->setType(vantelo_mzk::ObjectTypesManager::sharedManager()->getObjectType(name));
        object->setContentSize(pf::Size(64, 64));
        object->setPosition(pf::Point(400, 128));
        end->getObjectModels()->addObject(object);
        object->release();
    }
    // The type names of the objects still available, in the brick's order.
    auto available = [](vantelo_mzk::Brick* brick) {
        std::vector<std::string> names;
        for (pf::Ref* entry : *brick->getObjects()) {
            auto* object = static_cast<vantelo_mzk::Object*>(entry);
            if (object->getIsAvailable()) names.push_back(object->getType()->getName());
        }
        return names;
    };
    std::vector<vantelo_mzk::Brick*> ends;
    // The flag is set by hand each round to compare the two cases. At 9000 the brick is far from
    // both signs, at 3200 and 3680, so none is added and only the clearing can change its objects.
    for (bool clearing : {true, false}) {
        game->setDestroyBrickForMilestone(clearing);
        vantelo_mzk::Brick* brick = vantelo_mzk::Brick::create(nullptr, end);
        brick->retain();
        ends.push_back(brick);
        brick->setPositionX(9000.0f);
        manager->EnvironmentManagerListener_postProcessingBrickCallback(brick);
        brick->update();
    }
    EXPECT_EQ(available(ends[0]), std::vector<std::string>{"quit"}) << "the coin goes with the clearing";
    EXPECT_EQ(available(ends[1]), (std::vector<std::string>{"quit", "coin"}));
    // Built, then exploded (a revive up there).
    ends[1]->explodeObjects();
    EXPECT_EQ(available(ends[1]), std::vector<std::string>{"quit"});

    // Bricks first, then the pool, then their model, for the same reason as in TearDown.
    for (vantelo_mzk::Brick* brick : ends)
        brick->release();
    pf::AutoreleasePool::shared().drain();
    end->release();
}

} // namespace
