// The game's environment manager on the sample track: the tutorial bricks by
// step and phase, and the daily-challenge objects spaced by distance and
// placed in a finished brick's bonus slot.
#include "Run/BEnvironmentManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/DailyChallengeManager.h"
#include "Progression/FtuManager.h"
#include "Classes/GameTestSupport.h"

#include "core/Layer.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectModel.h"
#include "objects/ObjectType.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentTypes.h"
#include "world/ModelsLoader.h"

#include "support/RunningScene.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(BEnvironmentManager, InitManagerInstallsTheGamesManagerOnce)
{
    BEnvironmentManager* manager = BEnvironmentManager::initManager();
    EXPECT_EQ(manager, vantelo_mzk::EnvironmentManager::sharedManager());
    // A second start-up replaces it; the engine never holds two.
    BEnvironmentManager* again = BEnvironmentManager::initManager();
    // The first pointer is not used after this second call, since the manager it points to has
    // been replaced.
    EXPECT_EQ(again, vantelo_mzk::EnvironmentManager::existingManager());
    again->clear();
    EXPECT_EQ(0, again->getLastDailyDistance());
}

// The sample container's environments under the game's manager, "beach"
// current, and a world whose runner sets the run distance.
class GameTrack : public testing::Test {
protected:
    // Starts with no daily challenge in the save. DailyTrack overrides this to start from its own
    // save, so the track is set up once per test.
    void SetUp() override { start(R"({"userData":{}})"); }

    void TearDown() override
    {
        // Bricks hold the manager as their loaded callback: they go first.
        if (manager) manager->clear();
    }

    // Builds the whole track from a save text. The save is written and loaded before the managers
    // are used, and the game's manager is installed before the environments are loaded into it.
    void start(const std::string& save)
    {
        folder = std::make_unique<gametest::GameEnvironment>();
        gametest::writeSave(folder->savePath(), save);
        BGameSaveDocument::sharedDocument()->load();
        scene = bimtest::runScene();
        game = BGameManager::sharedBManager();
        manager = BEnvironmentManager::initManager();
        // Object types come before the environments, whose object models point to them.
        vantelo_mzk::ModelsLoader::loadObjectTypes();
        vantelo_mzk::ModelsLoader::loadEnvironments();
        enter(vantelo_mzk::EnvironmentTypes::Standard, "beach");

        world = new vantelo_mzk::World();
        world->buildLayers();
        runner = vantelo_mzk::Player::create();
        world->getLayer(4)->addChild(runner);
        world->setPlayer(runner);
        game->setWorld(world);
        scene->addChild(world);
        // The scene holds the world once it is added, so the reference from new can be given up
        // here. The fixture's pointer owns nothing.
        world->release();
        game->reset();
        game->setGameRunning(true);
    }

    // Loads the named environment as the next one and moves to it at once. A failed assertion here
    // only leaves this helper; the calling test goes on.
    void enter(vantelo_mzk::EnvironmentTypes::EnvironmentType type, const char* name)
    {
        manager->loadNextEnvironmentByName(type, name);
        manager->proceedToNextEnvironment();
        ASSERT_NE(manager->getCurrentEnvironment(), nullptr);
        ASSERT_EQ(manager->getCurrentEnvironment()->getName(), name);
    }

    // Moves the runner and lets the game take one update, which is when the distance follows the
    // position. The assertion makes sure that the conversion to pixels and back loses no metre,
    // since the spacing tests depend on single metres.
    void runTo(int metres)
    {
        runner->setPositionX(static_cast<float>(game->convertDistanceIntoPixels(metres)));
        game->update(gametest::kFrame);
        ASSERT_EQ(game->getDistance(), metres);
    }

    // The type names of the brick's objects, in order.
    static std::string objectTypes(vantelo_mzk::Brick* brick)
    {
        std::string names;
        // An object without a type is listed as "?", so the list still has one entry per object.
        for (pf::Ref* entry : *brick->getObjects()) {
            auto* object = static_cast<vantelo_mzk::Object*>(entry);
            names += (names.empty() ? "" : " ") + (object->getType() ? object->getType()->getName() : "?");
        }
        return names;
    }

    // Whether a brick built now, once finished, carries a challenge object of that type.
    bool buildGetsObject(const char* typeName)
    {
        // The brick is requested outside the world, so a test can build as many as it likes. A
        // success is not free of effect: it also moves the manager's last daily distance to the
        // current one.
        vantelo_mzk::Brick* brick = manager->buildNextBrick(nullptr);
        EXPECT_NE(brick, nullptr);
        if (!brick) return false;
        // This finishes the brick. The challenge object is added at that point, not when the brick
        // is requested.
        brick->update();
        EXPECT_TRUE(brick->isLoaded());
        return objectTypes(brick).find(typeName) != std::string::npos;
    }

    std::unique_ptr<gametest::GameEnvironment> folder;
    pf::Scene* scene = nullptr;
    BGameManager* game = nullptr;
    BEnvironmentManager* manager = nullptr;
    vantelo_mzk::World* world = nullptr;
    vantelo_mzk::Player* runner = nullptr;
};

TEST_F(GameTrack, TutorialBricksFollowTheStepAndPhase)
{
    struct Case {
        int step;
        int phase;
        const char* brick; // none: the engine chooses
    };
    // The phase decides between the step's own brick and the empty one. Phase 2 gives FTU3 in step
    // 3 but the empty brick in steps 4 and 6. Steps 0, 5 and 7 have no tutorial brick.
    const Case cases[] = {
        {1, 5, "FTU1"},  {1, 10, "FTU1"}, {1, 1, "empty"},       {2, 5, "FTU1"},        {2, 3, "empty"},
        {3, 2, "FTU3"},  {3, 5, "FTU3"},  {3, 10, "FTU3"},       {3, 1, "empty"},       {4, 5, "FTU4"},
        {4, 10, "FTU4"}, {4, 2, "empty"}, {6, 1, "FTU_sausage"}, {6, 5, "FTU_sausage"}, {6, 2, "empty"},
        {5, 5, nullptr}, {0, 5, nullptr}, {7, 5, nullptr},
    };
    game->setFtuIsCompleted(false);
    FtuManager* tutorial = FtuManager::getActiveManager();
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " phase " + std::to_string(c.phase));
        // Clears the name left by the previous case, so that the null check below says something
        // about this one.
        tutorial->setFtuBrickName(nullptr);
        game->setFtuCurrentStep(static_cast<vantelo_mzk::GameManager::FtuState>(c.step));
        tutorial->setNextPhase(c.phase);
        vantelo_mzk::Brick* brick = manager->getNextBrick(nullptr);
        if (!c.brick) {
            EXPECT_EQ(brick, nullptr);
            // When the choice is left to the engine, no tutorial brick name may be recorded
            // either.
            EXPECT_EQ(tutorial->getFtuBrickName(), nullptr);
            continue;
        }
        ASSERT_NE(brick, nullptr);
        EXPECT_EQ(brick->getBrickModel()->getName(), c.brick);
        ASSERT_NE(tutorial->getFtuBrickName(), nullptr);
        EXPECT_EQ(tutorial->getFtuBrickName()->getString(), c.brick);
    }

    // Once the tutorial is done no tutorial brick is chosen again.
    game->setFtuIsCompleted(true);
    // Step 3 with phase 2 gave FTU3 in the table above, so only the completed flag can explain the
    // null result.
    game->setFtuCurrentStep(static_cast<vantelo_mzk::GameManager::FtuState>(3));
    tutorial->setNextPhase(2);
    EXPECT_EQ(manager->getNextBrick(nullptr), nullptr);
}

TEST_F(GameTrack, AnEnvironmentWithoutTheTutorialBrickLeavesTheChoiceToTheEngine)
{
    // The clouds are paired with the same step and phase that give FTU3 on the beach, so the
    // environment makes the difference.
    enter(vantelo_mzk::EnvironmentTypes::Special, "clouds");
    game->setFtuIsCompleted(false);
    game->setFtuCurrentStep(static_cast<vantelo_mzk::GameManager::FtuState>(3));
    FtuManager::getActiveManager()->setNextPhase(2);
    EXPECT_EQ(manager->getNextBrick(nullptr), nullptr);
    EXPECT_EQ(FtuManager::getActiveManager()->getFtuBrickName(), nullptr);
}

// A running, uncompleted challenge of type 0 (on foot) whose goal is one object.
class DailyTrack : public GameTrack {
protected:
    void SetUp() override
    {
        // The count starts at 0 and the goal is 1, so a single increment completes the challenge.
        start(R"({"userData":{"DailyChallengeData":{"type":0,"completed":false,"currentValue":0,"goalValue":1}}})");
        // A fatal failure in SetUp keeps the test body from running, so no test here starts
        // without an active challenge.
        ASSERT_TRUE(DailyChallengeManager::sharedDailyChallengeManager()->hasDailyChallenge());
    }
};

TEST_F(DailyTrack, ObjectsAreSpacedFiveHundredMetresOnFootAndOneHundredFiftyInAVehicle)
{
    EXPECT_EQ(manager->getDailyDistanceMin(), 500);
    runTo(500);
    EXPECT_FALSE(buildGetsObject("daily_standard")) << "500 - 0 is not more than 500";
    runTo(501);
    EXPECT_TRUE(buildGetsObject("daily_standard"));
    // The spacing is counted from the distance at which the object was placed, not from a multiple
    // of 500.
    EXPECT_EQ(manager->getLastDailyDistance(), 501);

    // The loop leaves the submarine state set, and the 150 m checks that follow rely on it.
    for (auto state : {vantelo_mzk::GameManager::kSpecialStateCar, vantelo_mzk::GameManager::kSpecialStatePlane,
                       vantelo_mzk::GameManager::kSpecialStateSubmarine}) {
        game->setSpecialState(state);
        EXPECT_EQ(manager->getDailyDistanceMin(), 150) << state;
    }
    runTo(651);
    // 651 - 501 is exactly 150, and the gap has to be greater than the minimum.
    EXPECT_FALSE(buildGetsObject("daily_standard"));
    runTo(652);
    // The object is still the standard one while in a submarine: its kind follows the challenge's
    // type, not the vehicle.
    EXPECT_TRUE(buildGetsObject("daily_standard"));

    // A mushroom run in the clouds counts as on foot.
    game->setSpecialState(vantelo_mzk::GameManager::kSpecialStateMushroom);
    EXPECT_EQ(manager->getDailyDistanceMin(), 500);
    runTo(1152);
    // The last object was placed at 652 m, and 1152 - 652 is exactly 500, so it is not due yet.
    EXPECT_FALSE(buildGetsObject("daily_standard"));

    manager->clear();
    // Clearing the manager also forgets the last distance, so the next count starts from 0.
    EXPECT_EQ(manager->getLastDailyDistance(), 0);
}

TEST_F(DailyTrack, TheObjectTakesTheSlotsPlaceAndADueBrickWithoutOneLeavesTheDistanceAsItWas)
{
    runTo(600);
    vantelo_mzk::Brick* brick = manager->buildNextBrick(nullptr);
    ASSERT_NE(brick, nullptr);
    brick->update();
    vantelo_mzk::Object* slot = nullptr;
    vantelo_mzk::Object* daily = nullptr;
    for (pf::Ref* entry : *brick->getObjects()) {
        auto* object = static_cast<vantelo_mzk::Object*>(entry);
        if (object->getTypeName() == "bonus_slot") slot = object;
        if (object->getTypeName() == "daily_standard") daily = object;
    }
    // Both are in the list: the slot stays in the brick, and the challenge object is added with
    // its position and size.
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->getPosition(), slot->getPosition());
    EXPECT_EQ(daily->getContentSize(), slot->getContentSize());
    EXPECT_TRUE(brick->getIsBonusSlotUsed());

    // The next due brick has its slot used already: no object, the distance stays, the next brick is tried.
    runTo(1200);
    brick = manager->buildNextBrick(nullptr);
    ASSERT_NE(brick, nullptr);
    // 1200 - 600 is more than 500, so the brick is due when requested. Its slot is taken before it
    // is finished, which is when the object would need it.
    brick->useBonusSlot();
    EXPECT_TRUE(brick->getIsBonusSlotUsed());
    brick->update();
    EXPECT_EQ(objectTypes(brick).find("daily_"), std::string::npos);
    EXPECT_EQ(manager->getLastDailyDistance(), 600);
    // Keeping the distance at 600 is what leaves the object due, so another brick at the same 1200
    // m gets it.
    EXPECT_TRUE(buildGetsObject("daily_standard"));
    EXPECT_EQ(manager->getLastDailyDistance(), 1200);
}

TEST_F(DailyTrack, OfTwoBricksMarkedTogetherOnlyTheFirstFinishedGetsAnObject)
{
    runTo(600);
    vantelo_mzk::Brick* first = manager->buildNextBrick(nullptr);
    // Nothing has been placed when the second brick is requested, so the last distance is still 0
    // and both are due.
    vantelo_mzk::Brick* second = manager->buildNextBrick(nullptr);
    // The second brick is finished first on purpose: order of finishing decides, not order of
    // building. It sets the last distance to 600, and the first brick then finds a gap of 0.
    second->update();
    first->update();
    EXPECT_NE(objectTypes(second).find("daily_standard"), std::string::npos);
    EXPECT_EQ(objectTypes(first).find("daily_"), std::string::npos) << "the distance test is made again at the end";
}

TEST_F(DailyTrack, OnlyABrickBuiltWhileAnObjectIsDueGetsOne)
{
    // Built at 400 m and finished past the 500 m mark: it was not due when it was built.
    runTo(400);
    vantelo_mzk::Brick* early = manager->buildNextBrick(nullptr);
    ASSERT_NE(early, nullptr);
    // The gap is now 600 m, so the test at the end of the build would pass. What keeps the object
    // away is that the brick was not due at 400 m.
    runTo(600);
    early->update();
    ASSERT_TRUE(early->isLoaded());
    EXPECT_EQ(objectTypes(early).find("daily_"), std::string::npos);
    EXPECT_EQ(manager->getLastDailyDistance(), 0);
    EXPECT_TRUE(buildGetsObject("daily_standard")) << "the next one, built at 600 m";
}

TEST_F(DailyTrack, ADueObjectWithNoBrickBuiltAsksNothingOfABrick)
{
    // A manager with no environment yet builds no brick.
    manager = BEnvironmentManager::initManager();
    runTo(600);
    // Makes sure that an object really is due, 600 against 500, so the request below reaches the
    // case where there is a due object but no brick to mark.
    ASSERT_GT(game->getDistance() - manager->getLastDailyDistance(), manager->getDailyDistanceMin());
    EXPECT_EQ(manager->buildNextBrick(nullptr), nullptr);
}

TEST_F(DailyTrack, NothingIsPlacedOnAnExplodedBrickOrOnceTheChallengeIsCompleted)
{
    runTo(600);
    vantelo_mzk::Brick* exploded = manager->buildNextBrick(nullptr);
    // Exploded after the request and before the end of the build, so the brick was due but must
    // not receive an object.
    exploded->explodeObjects();
    exploded->update();
    EXPECT_EQ(objectTypes(exploded).find("daily_"), std::string::npos);
    // The distance stays at 0, so the next brick below is due as well.
    EXPECT_EQ(manager->getLastDailyDistance(), 0);

    // Completed between the brick's request and the end of its build.
    vantelo_mzk::Brick* brick = manager->buildNextBrick(nullptr);
    pf::NotificationCenter::shared()->postNotification(DailyChallengeManager::kDailyChallengeIncrementNotification,
                                                       pf::Integer::create(0));
    // One increment reaches the goal of 1. The brick above was requested while the challenge was
    // still running, so the end of the build has to look at its state again.
    ASSERT_TRUE(DailyChallengeManager::sharedDailyChallengeManager()->isCompleted());
    brick->update();
    EXPECT_EQ(objectTypes(brick).find("daily_"), std::string::npos);
    EXPECT_EQ(manager->getLastDailyDistance(), 0);
}

// Checks the track data the spacing rule depends on: a due object can only be placed in a brick
// that has a bonus slot.
TEST_F(GameTrack, EveryStandardAndTransitionalEnvironmentHasStandardBricksWithABonusSlot)
{
    for (const auto& type : manager->getEnvironmentDistributions()) {
        // Special environments are left out, so a missing slot there does not fail the test.
        if (type.first == vantelo_mzk::EnvironmentTypes::Special) continue;
        for (const auto& entry : type.second) {
            int slotted = 0;
            for (const pf::Dictionary::Element& element : *entry.second.environment->getBrickModels()) {
                auto* model = static_cast<vantelo_mzk::BrickModel*>(element.object);
                // Only standard bricks count. A slot found in a brick of another state does not
                // make up for their lack.
                if (model->getState() != vantelo_mzk::BrickModel::kStateStandard) continue;
                for (pf::Ref* object : *model->getObjectModels()) {
                    vantelo_mzk::ObjectType* objectType = static_cast<vantelo_mzk::ObjectModel*>(object)->getType();
                    // A model may have no type, so the pointer is tested before its name is read.
                    // The sum counts slots, not bricks, and one is enough.
                    slotted += objectType && objectType->getName() == "bonus_slot" ? 1 : 0;
                }
            }
            EXPECT_GE(slotted, 1) << entry.first;
        }
    }
}

TEST_F(GameTrack, TheBrickNameGivenToThePerTickStepIsIgnored)
{
    // With the tutorial done, no tutorial brick can take the place of the one under test.
    game->setFtuIsCompleted(true);
    manager->addAndRemoveBricksOnDemand("beach_road_1");
    ASSERT_EQ(world->getBricks()->count(), 1u) << "the start brick";
    // The start brick is finished before the second call, which is expected to add one brick after
    // it.
    static_cast<vantelo_mzk::Brick*>(world->getBricks()->objectAtIndex(0))->update();
    // The engine's own manager inserts the named brick as the second one after the start.
    manager->addNbBricks(2 - manager->getNbBricks());
    // The manager's brick count has just been brought to 2, the point at which the name would
    // matter to the engine's manager. Here a standard brick must follow.
    manager->addAndRemoveBricksOnDemand("beach_road_1");
    ASSERT_EQ(world->getBricks()->count(), 2u);
    auto* second = static_cast<vantelo_mzk::Brick*>(world->getBricks()->objectAtIndex(1));
    EXPECT_EQ(second->getBrickModel()->getState(), vantelo_mzk::BrickModel::kStateStandard)
        << second->getBrickModel()->getName();
}

TEST_F(GameTrack, WithoutAChallengeNoBrickCarriesAnObject)
{
    ASSERT_FALSE(DailyChallengeManager::sharedDailyChallengeManager()->hasDailyChallenge());
    // Four times the spacing on foot, so distance cannot be the reason that nothing is placed.
    runTo(2000);
    // The bare prefix matches every kind of challenge object, not just the standard one.
    EXPECT_FALSE(buildGetsObject("daily_"));
    EXPECT_EQ(manager->getLastDailyDistance(), 0);
}

TEST(BEnvironmentManagerTables, ChallengeTypesNameTheirObjects)
{
    struct Case {
        int type;
        const char* name;
    };
    // -1 and 4 lie just outside the four known types at either end. They give an empty text, not a
    // null pointer.
    const Case cases[] = {
        {0, "daily_standard"}, {1, "daily_submarine"}, {2, "daily_car"}, {3, "daily_plane"}, {-1, ""}, {4, ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(BEnvironmentManager::dailyObjectTypeName(c.type), c.name) << c.type;
}

} // namespace
