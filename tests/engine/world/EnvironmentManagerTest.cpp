// The environment chain: the weighted choice of the next environment, the
// switch, the end brick's conditions, and the per-tick placement that adds
// bricks ahead of the camera and removes them behind it.

#include "engine/world/WorldFixture.h"

#include "core/Camera.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentManagerListener.h"

#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Dictionary.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/TextureCache.h"
#include "pf/system/Random.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vantelo_mzk;

namespace {

// Records the model name of each brick the manager reports, in call order, so tests can compare
// what was announced with what was placed.
class BrickNames : public EnvironmentManagerListener {
public:
    void EnvironmentManagerListener_postProcessingBrickCallback(Brick* brick) override
    {
        names.push_back(brick->getBrickModel()->getName());
    }
    std::vector<std::string> names;
};

class EnvironmentManagerTest : public worldtest::WorldFixture {
protected:
    // Listeners are registered on the class, not on one manager, so the registration survives a
    // manager being replaced. It has to be undone in TearDown because the listener is a member of
    // this fixture and dies with it.
    void SetUp() override
    {
        WorldFixture::SetUp();
        manager = EnvironmentManager::sharedManager();
        EnvironmentManager::addListener(&told);
    }

    void TearDown() override { EnvironmentManager::removeListener(&told); }

    // start, empty, end, two standard, one car brick; all 480 points wide.
    Environment* themed(const std::string& name, int type, int minBrickCount = 0)
    {
        Environment* environment =
            makeEnvironment(name, type, "{\"minBrickCount\":" + std::to_string(minBrickCount) + "}");
        addBlankModel(environment, name + "_start", BrickModel::kStateStart);
        // The last argument is the model's difficulty. At 50 this standard model lies far from the
        // low levels, so a random pick should land on the other two standard models, which the
        // prefix check on the third brick relies on.
        addBlankModel(environment, "empty", BrickModel::kStateStandard, 50);
        addBlankModel(environment, name + "_end", BrickModel::kStateEnd);
        addBlankModel(environment, name + "_a", BrickModel::kStateStandard);
        addBlankModel(environment, name + "_b", BrickModel::kStateStandard);
        addBlankModel(environment, name + "_car", BrickModel::kStateCar);
        return environment;
    }

    // Goes through the next slot as the game does. This has side effects the tests use: choosing
    // an environment raises its use count by one, and the one that was current becomes the
    // previous one of its type.
    void makeCurrent(Environment* environment)
    {
        manager->setNextEnvironement(environment);
        manager->proceedToNextEnvironment();
    }

    // Names in track order, left to right. Used together with positions(), which walks the same
    // list, so equal indices mean the same brick.
    std::vector<std::string> placed() const
    {
        std::vector<std::string> names;
        for (pf::Ref* entry : *world->getBricks())
            names.push_back(static_cast<Brick*>(entry)->getBrickModel()->getName());
        return names;
    }

    std::vector<float> positions() const
    {
        std::vector<float> xs;
        for (pf::Ref* entry : *world->getBricks())
            xs.push_back(static_cast<Brick*>(entry)->getPositionX());
        return xs;
    }

    // One call is one tick of the track. A tick on an empty track can place two bricks, the start
    // and the empty one; later ticks add one at most.
    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            manager->addAndRemoveBricksOnDemand(nullptr);
    }

    EnvironmentManager* manager = nullptr;
    BrickNames told;
};

TEST_F(EnvironmentManagerTest, LeastUsedEnvironmentsWeighMostAndTheOneJustLeftIsSkipped)
{
    // After the calls below P has count 1, Q has 2 and R has 1. P is left out as the previous
    // environment, while Q is still allowed although it is current.
    Environment* p = makeEnvironment("P", 0);
    Environment* q = makeEnvironment("Q", 0);
    Environment* r = makeEnvironment("R", 0);
    // P was current and left; Q has been chosen twice, R once.
    makeCurrent(p);
    makeCurrent(q);
    manager->setNextEnvironement(q);
    manager->setNextEnvironement(r);
    manager->setNextEnvironement(nullptr);
    EXPECT_EQ(manager->getEnvironmentDistributions().at(0).at("Q").count, 2);
    EXPECT_EQ(manager->getPreviousEnvironments()->objectForKey(0), p);

    // Ceiling 3: the list holds Q once and R twice.
    const Environment* expected[] = {q, r, r, q};
    for (long draw = 0; draw < 4; ++draw) {
        pf::test::Rng::scriptLrand48({draw});
        manager->loadNextEnvironmentByType(EnvironmentTypes::Standard);
        EXPECT_EQ(manager->getNextEnvironment(), expected[draw]) << draw;
        EXPECT_TRUE(manager->getCanProceedToNextEnvironment());
        // Undo the count the choice added, so every draw sees the same weights.
        const_cast<EnvironmentManager::Distributions&>(manager->getEnvironmentDistributions())
            .at(0)
            .at(expected[draw]->getName())
            .count -= 1;
        manager->setNextEnvironement(nullptr);
    }
}

TEST_F(EnvironmentManagerTest, RequestsThatCannotBeMetAreIgnored)
{
    Environment* only = makeEnvironment("only", 1);
    // Made current twice, so it is both the current and the previous environment of its type. The
    // skip rule would leave no candidate here, and the next call shows that it then gives way.
    makeCurrent(only);
    makeCurrent(only);
    // Alone of its type: chosen again although it was just left.
    manager->loadNextEnvironmentByType(EnvironmentTypes::Transitional);
    EXPECT_EQ(manager->getNextEnvironment(), only);
    Environment* other = makeEnvironment("other", 1);
    manager->loadNextEnvironmentByName(EnvironmentTypes::Transitional, "other");
    EXPECT_EQ(manager->getNextEnvironment(), only) << "a next environment is set already";
    manager->setNextEnvironement(nullptr);
    // Three requests that find nothing: no environment has this type, no environment has this
    // name, and "other" exists but under another type. Each must leave the next environment null
    // instead of falling back to something else.
    manager->loadNextEnvironmentByType(EnvironmentTypes::Special);
    manager->loadNextEnvironmentByName(EnvironmentTypes::Transitional, "nowhere");
    manager->loadNextEnvironmentByName(EnvironmentTypes::Standard, "other");
    EXPECT_EQ(manager->getNextEnvironment(), nullptr);
    manager->loadNextEnvironmentByName(EnvironmentTypes::Transitional, "other");
    EXPECT_EQ(manager->getNextEnvironment(), other);
}

TEST_F(EnvironmentManagerTest, TheSwitchWaitsForTheTextures)
{
    Environment* beach = themed("beach", 0);
    Environment* forest = makeEnvironment("forest", 0, "{\"textures\":[\"tiles_forest\"]}");
    makeCurrent(beach);
    // Once the game has started, textures load asynchronously. Holding the queue lets the test
    // decide when the only image of the forest arrives.
    game->setStarted(true);
    pf::TextureCache::shared()->holdAsync(true);
    manager->loadNextEnvironmentByName(EnvironmentTypes::Standard, "forest");
    EXPECT_FALSE(manager->isNextEnvironmentReady());
    // Asking for the switch too early is not an error: the call does nothing and beach stays
    // current, so it can simply be repeated.
    manager->proceedToNextEnvironment();
    EXPECT_EQ(manager->getCurrentEnvironment(), beach);
    pf::TextureCache::shared()->completeAsync(1);
    ASSERT_TRUE(manager->isNextEnvironmentReady());
    manager->proceedToNextEnvironment();
    EXPECT_EQ(manager->getCurrentEnvironment(), forest);
    EXPECT_EQ(manager->getNextEnvironment(), nullptr);
    EXPECT_FALSE(manager->getCanProceedToNextEnvironment());
    EXPECT_EQ(manager->getPreviousEnvironments()->objectForKey(0), beach);
    // The texture cache is shared, so a hold left on would stall asynchronous loads that come
    // after this test.
    pf::TextureCache::shared()->holdAsync(false);
}

TEST_F(EnvironmentManagerTest, TheTrackStartsWithTheStartThenTheEmptyBrick)
{
    Environment* beach = themed("beach", 0);
    world->getCamera()->setMinCameraX(40.0f);
    world->setPositionX(-100.0f);
    manager->setNextEnvironement(beach);
    step();
    EXPECT_EQ(manager->getCurrentEnvironment(), beach) << "the first tick only makes it current";
    EXPECT_TRUE(placed().empty());
    step();
    EXPECT_EQ(placed(), (std::vector<std::string>{"beach_start", "empty"}));
    // The first brick starts at 100 - 40 = 60, from the world offset and the camera's minimum x.
    // The second follows at 60 + 480 = 540.
    EXPECT_EQ(positions(), (std::vector<float>{60.0f, 540.0f}));
    EXPECT_EQ(told.names, (std::vector<std::string>{"empty"})) << "the first brick is not passed on";
    step();
    ASSERT_EQ(placed().size(), 3u);
    EXPECT_EQ(placed()[2].substr(0, 6), "beach_");
    EXPECT_EQ(manager->getNbBricks(), 3);
    // The right edge of the last brick is past the creation threshold now.
    step(5);
    EXPECT_EQ(placed().size(), 3u);
}

TEST_F(EnvironmentManagerTest, ABrickStillBuildingHoldsTheTrack)
{
    Environment* beach = makeEnvironment("beach", 0);
    // The tile layer gives this brick work to finish after it is created, unlike the blank models.
    // Until its update() has run, ten ticks place nothing behind it even though there is room.
    addModel(beach, "heavy_start",
             tinyMap(2, 1, {"{\"type\":\"tilelayer\",\"width\":2,\"height\":1,\"data\":[1,1]}"}, "beach"),
             BrickModel::kStateStart);
    addBlankModel(beach, "next");
    makeCurrent(beach);
    step(10);
    EXPECT_EQ(placed(), (std::vector<std::string>{"heavy_start"}));
    static_cast<Brick*>(world->getBricks()->objectAtIndex(0))->update();
    step();
    EXPECT_EQ(placed(), (std::vector<std::string>{"heavy_start", "next"}));
}

TEST_F(EnvironmentManagerTest, BricksLeftOfTheDeletionThresholdGo)
{
    Environment* beach = themed("beach", 0);
    makeCurrent(beach);
    step(2);
    ASSERT_EQ(positions(), (std::vector<float>{0.0f, 480.0f}));
    // Threshold -120. Each step removes from the left, then adds one brick
    // when the last one's right edge is left of 960.
    struct Case {
        float worldX;
        std::vector<float> after;
    };
    // The cases build on each other: world position and bricks carry over. In the first, the last
    // right edge is 960 - 700 = 260, left of 960, so a brick is added at 960. In the third, a
    // right edge exactly on the threshold stays, so the track grows to three.
    const Case cases[] = {
        {-700.0f, {480.0f, 960.0f}},            // 480 - 700 = -220 goes
        {-1090.0f, {960.0f, 1440.0f}},          // 960 - 1090 = -130 goes
        {-1560.0f, {960.0f, 1440.0f, 1920.0f}}, // 1440 - 1560 = -120 stays
    };
    for (const Case& c : cases) {
        world->setPositionX(c.worldX);
        step();
        EXPECT_EQ(positions(), c.after) << c.worldX;
        // The environment keeps its own list of bricks, which must shrink and grow together with
        // the world's.
        EXPECT_EQ(beach->getBricks()->count(), c.after.size()) << c.worldX;
    }
}

TEST_F(EnvironmentManagerTest, EndBrickClosesTheEnvironmentOnlyWhenEverythingAllows)
{
    struct Case {
        const char* what;
        bool nextReady;
        int picks;
        int specialState;
        int boxes;
        bool ends;
    };
    // The first row meets every condition and each later row breaks exactly one, so a failure
    // points at a single check. Three picks equal the minBrickCount of 3, which shows that
    // reaching the minimum is enough.
    const Case cases[] = {
        {"all conditions hold", true, 3, 0, 0, true},
        {"no next environment", false, 3, 0, 0, false},
        {"fewer picks than minBrickCount", true, 2, 0, 0, false},
        {"in a special state", true, 3, 7, 0, false},
        {"a vehicle box alive", true, 3, 0, 1, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        manager->clear();
        // clear() forgets the run but keeps the known environments, so each case needs names of
        // its own.
        const std::string suffix = std::to_string(index++);
        Environment* beach = themed("beach" + suffix, 0, 3);
        Environment* bridge = themed("bridge" + suffix, 1);
        makeCurrent(beach);
        step(2);
        auto* last = static_cast<Brick*>(world->getBricks()->lastObject());
        // Placing the first bricks may already have counted as picks. Starting again from zero
        // makes the count exactly c.picks, since each call below adds one whatever it returns.
        beach->resetBricksModelPicked();
        for (int i = 0; i < c.picks; ++i)
            beach->getRandomBrickModel(BrickModel::kStateStandard, nullptr, false);
        for (int i = 0; i < c.boxes; ++i)
            beach->addBoxCount();
        game->setSpecialState(static_cast<GameManager::SpecialState>(c.specialState));
        if (c.nextReady) manager->setNextEnvironement(bridge);

        // Called directly, so neither the camera position nor the creation threshold plays a part.
        // When the end brick is built, the same call also switches to the next environment.
        Brick* brick = manager->buildNextBrick(last);
        ASSERT_NE(brick, nullptr) << c.what;
        EXPECT_EQ(brick->getBrickModel()->getState() == BrickModel::kStateEnd, c.ends) << c.what;
        EXPECT_EQ(brick->getNoBox() && brick->getNoHen(), c.ends) << c.what;
        EXPECT_EQ(manager->getCurrentEnvironment(), c.ends ? bridge : beach) << c.what;

        // The box count, special state and next environment are put back before the next case,
        // which would otherwise fail on a condition it does not mean to test.
        for (int i = 0; i < c.boxes; ++i)
            beach->subBoxCount();
        game->setSpecialState(GameManager::kSpecialStateOnFoot);
        manager->setNextEnvironement(nullptr);
        beach->removeAllBricks();
        pf::AutoreleasePool::shared().drain();
    }
}

TEST_F(EnvironmentManagerTest, TheEndBrickJoinsTheEnvironmentItCloses)
{
    Environment* beach = themed("beach", 0);
    Environment* bridge = themed("bridge", 1);
    makeCurrent(beach);
    step(2);
    manager->setNextEnvironement(bridge);
    // The last right edge is now 960 - 500 = 460, so there is room for a brick. With a next
    // environment ready and no minimum count, that brick is the end brick.
    world->setPositionX(-500.0f);
    step();
    EXPECT_EQ(placed(), (std::vector<std::string>{"beach_start", "empty", "beach_end"}));
    EXPECT_EQ(beach->getBricks()->count(), 3u);
    // The switch happens while the end brick is being built, yet the brick must be added to the
    // environment that built it. If it went to the new current one, beach would hold two bricks
    // and bridge would start with a foreign one.
    EXPECT_EQ(manager->getCurrentEnvironment(), bridge);
    world->setPositionX(-1000.0f);
    step();
    EXPECT_EQ(placed().back(), "bridge_start");
    EXPECT_EQ(bridge->getBricks()->count(), 1u);
    EXPECT_EQ(told.names, (std::vector<std::string>{"empty", "beach_end", "bridge_start"}));
}

TEST_F(EnvironmentManagerTest, ACarRidePlacesOnlyCarBricks)
{
    Environment* beach = themed("beach", 0);
    Environment* bare = makeEnvironment("bare", 0);
    addBlankModel(bare, "bare_start", BrickModel::kStateStart);
    addBlankModel(bare, "bare_a", BrickModel::kStateStandard);
    struct Case {
        Environment* environment;
        std::vector<std::string> third;
    };
    // With a car model the ride gets it. Without one nothing is placed, as standard bricks are no
    // substitute during a ride.
    const Case cases[] = {{beach, {"beach_car"}}, {bare, {}}};
    for (const Case& c : cases) {
        manager->clear();
        world->setPositionX(0.0f);
        makeCurrent(c.environment);
        step(2);
        game->setSpecialState(GameManager::kSpecialStateCar);
        // Each special state has its own brick counter, so the bricks already placed on foot do
        // not show here.
        EXPECT_EQ(manager->getNbBricks(), 0) << "each ride counts from 0";
        world->setPositionX(-500.0f);
        step();
        std::vector<std::string> names = placed();
        // Drops the two bricks placed before the ride. The min keeps the erase within range if
        // fewer are on the track.
        names.erase(names.begin(), names.begin() + std::min<std::size_t>(2, names.size()));
        EXPECT_EQ(names, c.third) << c.environment->getName();
        game->setSpecialState(GameManager::kSpecialStateOnFoot);
    }
    manager->clear();
}

TEST_F(EnvironmentManagerTest, SpecificBrickNeedsABrickToFollow)
{
    Environment* clouds = themed("clouds", 2);
    makeCurrent(clouds);
    const int picked = clouds->getBrickModelsPicked();
    // There is no last brick to take a position from, so the call does nothing and does not count
    // a pick either.
    manager->addSpecificBrick(BrickModel::kStateEnd);
    EXPECT_TRUE(placed().empty());
    EXPECT_EQ(clouds->getBrickModelsPicked(), picked);
    step();
    manager->addSpecificBrick(BrickModel::kStateEnd);
    EXPECT_EQ(placed(), (std::vector<std::string>{"clouds_start", "empty", "clouds_end"}));
    // The new brick starts at the right edge of the last one: 480 + 480 = 960.
    EXPECT_EQ(positions().back(), 960.0f);
    EXPECT_EQ(told.names.back(), "clouds_end");
}

TEST_F(EnvironmentManagerTest, BrickCountersClampAndClearForgetsTheRun)
{
    struct Case {
        int count;
        int minus;
        int expected;
    };
    // The cap of 150 applies when bricks are added, not at the end: 200 is cut to 150, and 150 -
    // 20 gives 130. Capping only the result would give 150. The lower bound is 0, as 10 - 20
    // shows.
    const Case cases[] = {{10, 20, 0}, {200, 20, 130}, {50, 20, 30}, {149, 0, 149}, {151, 0, 150}};
    for (const Case& c : cases) {
        manager->clear();
        manager->addNbBricks(c.count);
        manager->subNbBricks(c.minus);
        EXPECT_EQ(manager->getNbBricks(), c.expected) << c.count << " - " << c.minus;
    }
    // The last case left the count on foot at 150. Adding 4 in the submarine must go to a separate
    // counter and leave that one alone.
    game->setSpecialState(GameManager::kSpecialStateSubmarine);
    manager->addNbBricks(4);
    EXPECT_EQ(manager->getNbBricks(), 4);
    EXPECT_EQ(manager->getNbBricksOnFoot(), 150);
    game->setSpecialState(GameManager::kSpecialStateOnFoot);

    Environment* beach = themed("beach", 0);
    makeCurrent(beach);
    step(2);
    manager->clear();
    EXPECT_EQ(manager->getCurrentEnvironment(), nullptr);
    EXPECT_TRUE(placed().empty());
    EXPECT_EQ(manager->getPreviousEnvironments()->count(), 0u);
    EXPECT_EQ(manager->getNbBricks(), 0);
    // The entry itself must survive clear() with a count of 0; at() would throw if it had been
    // erased.
    EXPECT_EQ(manager->getEnvironmentDistributions().at(0).at("beach").count, 0);
}

} // namespace

TEST_F(EnvironmentManagerTest, TheManagerMayGoWhileTheWorldStillHoldsItsBricks)
{
    // The per-run teardown drops the manager and the world in either order:
    // the bricks still placed keep what they read until they go.
    struct Case {
        const char* name;
        bool replace;
    };
    // Deleting and replacing are two ways to drop the manager, and with it its reference to the
    // environment. In both, the placed bricks must still be able to go afterwards.
    const Case cases[] = {{"deleted", false}, {"replaced", true}};
    for (const Case& c : cases) {
        // The manager holds the only reference to the environment.
        Environment* beach = themed("beach", 0);
        makeCurrent(beach);
        step(3);
        ASSERT_GE(world->getBricks()->count(), 2u) << c.name;
        if (c.replace)
            EnvironmentManager::setSharedManager(new EnvironmentManager());
        else
            EnvironmentManager::deleteManager();
        // Works on a snapshot, so the loop does not depend on the list staying unchanged while
        // nodes are taken down.
        for (pf::Ref* entry : pf::Array::Snapshot(world->getBricks())) {
            auto* brick = static_cast<Brick*>(entry);
            // The three tile nodes hang in the world's layers, not under the brick, so removing
            // the brick alone would leave them there.
            brick->getBackgroundTilesNode()->removeFromParentAndCleanup(true);
            brick->getForegroundTilesNode()->removeFromParentAndCleanup(true);
            brick->getTilesObjectsNode()->removeFromParentAndCleanup(true);
            brick->removeFromParentAndCleanup(true);
        }
        world->getBricks()->removeAllObjects();
        // Autoreleased references are given up here, so the last bricks are destroyed now, while
        // the old manager is already gone, and not at some later point.
        pf::AutoreleasePool::shared().drain();
        // The old pointer is dangling after either branch. The next case and its makeCurrent()
        // need the manager that is shared now.
        manager = EnvironmentManager::sharedManager();
    }
}
