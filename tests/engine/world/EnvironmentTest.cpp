// Environments: the brick choice (include and exclude lists, difficulty
// level, least use), the texture life cycle, placement in the world's
// layers and the run distance that asks for the next environment.

#include "engine/world/WorldFixture.h"

#include "BrickDistribution.h"
#include "BrickDistributionManager.h"
#include "BrickDistributionValue.h"
#include "core/Layer.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/TextureCache.h"

#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/system/Random.h"

#include <string>
#include <vector>

using namespace vantelo_mzk;

namespace {

// Levels the distribution can give, each with weight 1: a scripted draw of
// index i gives kLevels[i].
const int kLevels[] = {-2, 0, 1, 2, 3, 4, 5, 6, 40};
// Turns a level into the scripted draw that produces it: level 3 is at index 4, so a draw of 4
// gives 3. A level that is not in the table gives -1, so cases must use listed levels.
long drawFor(int level)
{
    for (long i = 0; i < static_cast<long>(sizeof kLevels / sizeof kLevels[0]); ++i)
        if (kLevels[i] == level) return i;
    return -1;
}

// Registers a distribution in which each listed level has weight 1. That makes the difficulty
// level a direct function of the first random draw, so tests can fix both the level and the pick
// that follows.
class EnvironmentTest : public worldtest::WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        auto* distribution = new BrickDistribution(1, 100000);
        for (int level : kLevels) {
            auto* value = new BrickDistributionValue(level, 1);
            distribution->addValue(value);
            // The distribution holds its own reference after addValue(), so the one from new is
            // given up. The same holds for the distribution and its manager below.
            value->release();
        }
        BrickDistributionManager::sharedManager()->addDistribution(distribution);
        distribution->release();
        beach = makeEnvironment("beach", 0);
    }

    // The previous brick: built from its own model, which lists the models.
    Brick* lastWith(const std::vector<BrickModel*>& includes, const std::vector<BrickModel*>& excludes)
    {
        // The counter keeps the names unique. The start state keeps this helper model out of the
        // standard and car candidates that the tests compare.
        BrickModel* model = addBlankModel(beach, "last" + std::to_string(lasts++), BrickModel::kStateStart, 99);
        // Returns an array the caller owns. Both are released once the model has been given them,
        // so they live on only through the model.
        auto list = [](const std::vector<BrickModel*>& models) {
            auto* array = new pf::Array();
            for (BrickModel* m : models)
                array->addObject(m);
            return array;
        };
        pf::Array* forced = list(includes);
        pf::Array* excluded = list(excludes);
        model->setForceBricks(forced);
        model->setExcludeBricks(excluded);
        forced->release();
        excluded->release();
        return model->buildNewBrick();
    }

    BrickModel* choose(BrickModel::BrickState state, Brick* last, bool vehicleOnly, int level, long pick)
    {
        // The order of the two values is fixed: the choice first draws the difficulty level and
        // then the index among the models that are left. Swapped, the pick would be read as a
        // level.
        pf::test::Rng::scriptLrand48({drawFor(level), pick});
        return beach->getRandomBrickModel(state, last, vehicleOnly);
    }

    Environment* beach = nullptr;
    int lasts = 0;
};

TEST_F(EnvironmentTest, CandidatesComeFromTheIncludeListThenTheEnvironment)
{
    // All four models have difficulty 1 and the tests ask for level 1, so the difficulty filter
    // keeps them all and the result depends on the lists alone.
    BrickModel* s1 = addBlankModel(beach, "s1", BrickModel::kStateStandard, 1);
    BrickModel* s2 = addBlankModel(beach, "s2", BrickModel::kStateStandard, 1);
    BrickModel* car1 = addBlankModel(beach, "car1", BrickModel::kStateCar, 1);
    BrickModel* car2 = addBlankModel(beach, "car2", BrickModel::kStateCar, 1);
    struct Case {
        const char* what;
        std::vector<BrickModel*> includes;
        std::vector<BrickModel*> excludes;
        BrickModel::BrickState state;
        bool vehicleOnly;
        // The kept models in order; the scripted pick walks them.
        std::vector<BrickModel*> kept;
    };
    // Rows two and three differ only in vehicleOnly. The include list has no car model; without
    // the flag its standard model s2 is taken, with it the list is passed over and the
    // environment's own cars are used.
    const Case cases[] = {
        {"include of the state", {s2, car2}, {}, BrickModel::kStateCar, true, {car2}},
        {"include falls back to its standard models", {s2}, {}, BrickModel::kStateCar, false, {s2}},
        {"vehicle only: every model of the state", {s2}, {}, BrickModel::kStateCar, true, {car1, car2}},
        {"no include: every model of the state", {}, {}, BrickModel::kStateStandard, false, {s1, s2}},
        {"state missing: standard models", {}, {}, BrickModel::kStateSubmarine, false, {s1, s2}},
        {"excluded models drop out", {}, {s1}, BrickModel::kStateStandard, false, {s2}},
    };
    for (const Case& c : cases) {
        Brick* last = lastWith(c.includes, c.excludes);
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(choose(c.state, last, c.vehicleOnly, 1, static_cast<long>(i)), c.kept[i]) << c.what << " " << i;
            // Nothing pending means the choice used both scripted values, the level and the pick.
            EXPECT_EQ(pf::test::Rng::pending(), 0u) << c.what;
        }
        // One more pick wraps around to the first kept model.
        EXPECT_EQ(choose(c.state, last, c.vehicleOnly, 1, static_cast<long>(c.kept.size())), c.kept[0]) << c.what;
    }
}

TEST_F(EnvironmentTest, NoCandidateCountsTheChoiceAndDrawsNothing)
{
    addBlankModel(beach, "s1", BrickModel::kStateStandard);
    Brick* last = lastWith({}, {});
    // Two values are scripted so that any draw would show as a smaller pending count. With no car
    // model there is nothing to choose from, and neither the level nor the pick may be drawn.
    pf::test::Rng::scriptLrand48({1, 2});
    const int picked = beach->getBrickModelsPicked();
    EXPECT_EQ(beach->getRandomBrickModel(BrickModel::kStateCar, last, true), nullptr);
    // The failed choice still counts, so the number of picks measures requests, not bricks
    // delivered.
    EXPECT_EQ(beach->getBrickModelsPicked(), picked + 1);
    EXPECT_EQ(pf::test::Rng::pending(), 2u);
}

TEST_F(EnvironmentTest, DifficultyLevelPicksTheNearestModels)
{
    BrickModel* d0 = addBlankModel(beach, "d0", BrickModel::kStateStandard, 0);
    BrickModel* d1 = addBlankModel(beach, "d1", BrickModel::kStateStandard, 1);
    BrickModel* d5 = addBlankModel(beach, "d5", BrickModel::kStateStandard, 5);
    BrickModel* d6 = addBlankModel(beach, "d6", BrickModel::kStateStandard, 6);
    BrickModel* d33 = addBlankModel(beach, "d33", BrickModel::kStateStandard, 33);
    struct Case {
        int level;
        std::vector<BrickModel*> kept;
    };
    // Models within 1 of the level are kept; if there are none, all at the smallest distance are.
    // The clamp shows in the second row: from an unclamped -2 the nearest would be d0 alone, at
    // distance 2, while from 0 both d0 and d1 are within 1.
    const Case cases[] = {
        {40, {d33}},    // clamped to 33
        {-2, {d0, d1}}, // clamped to 0: within 1 of it
        {3, {d1, d5}},  // none within 2..4: the nearest, distance 2
        {5, {d5, d6}},  // within 4..6
        {2, {d1}},      // within 1..3
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(choose(BrickModel::kStateStandard, nullptr, false, c.level, static_cast<long>(i)), c.kept[i])
                << "level " << c.level << " pick " << i;
    }
}

TEST_F(EnvironmentTest, LeastUsedModelWins)
{
    BrickModel* a = addBlankModel(beach, "a", BrickModel::kStateStandard, 3);
    BrickModel* b = addBlankModel(beach, "b", BrickModel::kStateStandard, 3);
    struct Case {
        int usesA;
        int usesB;
        BrickModel* pick0;
        BrickModel* pick1;
    };
    // Use counts only grow: each case raises them.
    const Case cases[] = {{3, 3, a, b}, {3, 4, a, a}, {5, 4, b, b}};
    for (const Case& c : cases) {
        while (a->getNbUse() < c.usesA)
            a->use();
        while (b->getNbUse() < c.usesB)
            b->use();
        EXPECT_EQ(choose(BrickModel::kStateStandard, nullptr, false, 3, 0), c.pick0) << c.usesA << "/" << c.usesB;
        EXPECT_EQ(choose(BrickModel::kStateStandard, nullptr, false, 3, 1), c.pick1) << c.usesA << "/" << c.usesB;
    }
}

TEST_F(EnvironmentTest, NamedBricksAndTheCloudsStop)
{
    addBlankModel(beach, "empty");
    // Looking a brick up by name builds it without touching the pick count; an unknown name gives
    // null.
    Brick* brick = beach->getBrickByName("empty");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->getBrickModel()->getName(), "empty");
    EXPECT_EQ(beach->getBrickByName("missing"), nullptr);
    EXPECT_EQ(beach->getBrickModelsPicked(), 0) << "a named brick is no choice";

    pf::String name("empty");
    // Unlike the plain lookup, this call counts as a choice and obeys the delivery flag, so it
    // returns null once delivery is switched off.
    EXPECT_NE(beach->getRandomBrickNamed(&name), nullptr);
    EXPECT_EQ(beach->getBrickModelsPicked(), 1);
    beach->setCanDeliverNewBricks(false);
    EXPECT_EQ(beach->getRandomBrickNamed(&name), nullptr);
    // init() starts a new visit: delivery is allowed again and the pick count returns to 0.
    beach->init();
    EXPECT_TRUE(beach->getCanDeliverNewBricks());
    EXPECT_EQ(beach->getBrickModelsPicked(), 0);
}

TEST_F(EnvironmentTest, TexturesLoadAtOnceBeforeTheRunAndAsynchronouslyDuringIt)
{
    Environment* forest = makeEnvironment("forest", 0, "{\"textures\":[\"tiles_forest\",\"bg_forest\"]}");
    ASSERT_EQ(forest->getSpriteFramesInfos()->count(), 2u);
    EXPECT_NE(forest->getSpriteFramesInfos()->objectForKey("tiles_forest.plist"), nullptr);

    // Not started: the private cache adds the sheets during init().
    forest->init();
    // Ready as soon as init() returns. This path puts frames and sheet textures into the
    // environment's own cache and leaves the list of loaded textures empty, as that belongs to the
    // asynchronous path.
    EXPECT_TRUE(forest->getIsTexturesLoaded());
    EXPECT_NE(forest->getTexturesCache()->spriteFrameByName("forest-00000.png"), nullptr);
    EXPECT_EQ(forest->getLoadedTextures()->count(), 0u);
    EXPECT_NE(forest->getTexturesCache()->textureForSheet("tiles_forest.plist"), nullptr);

    forest->purge();
    EXPECT_FALSE(forest->getIsTexturesLoaded());
    EXPECT_EQ(forest->getTexturesCache()->frameCount(), 0u);
    EXPECT_EQ(forest->getTexturesCache()->textureForSheet("tiles_forest.plist"), nullptr);

    // Started: asynchronous image loads, frames from the parsed sheets.
    pf::TextureCache::shared()->removeAllTextures();
    game->setStarted(true);
    pf::TextureCache::shared()->holdAsync(true);
    forest->init();
    EXPECT_FALSE(forest->getIsTexturesLoaded());
    // One of the two images has arrived. The environment counts it but must not call itself loaded
    // until the second is in.
    EXPECT_EQ(pf::TextureCache::shared()->completeAsync(1), 1u);
    EXPECT_FALSE(forest->getIsTexturesLoaded());
    EXPECT_EQ(forest->getLoadedTexturesCount(), 1);
    EXPECT_EQ(pf::TextureCache::shared()->completeAsync(1), 1u);
    EXPECT_TRUE(forest->getIsTexturesLoaded());
    EXPECT_NE(forest->getLoadedTextures()->objectForKey("tiles_forest"), nullptr);
    EXPECT_NE(forest->getLoadedTextures()->objectForKey("bg_forest"), nullptr);
    EXPECT_NE(forest->getTexturesCache()->spriteFrameByName("forest-00003.png"), nullptr);
    // Compares addresses, not contents: the sheet must use the very texture that was loaded, not a
    // second copy of it.
    EXPECT_EQ(static_cast<pf::Ref*>(forest->getTexturesCache()->textureForSheet("tiles_forest.plist")),
              forest->getLoadedTextures()->objectForKey("tiles_forest"));

    // Every image cached already: ready when init() returns.
    forest->init();
    EXPECT_TRUE(forest->getIsTexturesLoaded());
    EXPECT_EQ(pf::TextureCache::shared()->pendingAsyncCount(), 0u);

    // Purging drops the loaded images from the engine's cache too.
    const std::size_t cached = pf::TextureCache::shared()->keys().size();
    // The count is taken just before purge(), so the difference of 2 is exactly the two images of
    // this environment.
    forest->purge();
    EXPECT_EQ(pf::TextureCache::shared()->keys().size(), cached - 2);
    EXPECT_EQ(forest->getLoadedTextures()->count(), 0u);
    pf::TextureCache::shared()->holdAsync(false);
}

TEST_F(EnvironmentTest, AnEnvironmentWithoutTexturesIsReadyAtOnce)
{
    Environment* bare = makeEnvironment("bare", 1, "{\"minBrickCount\":4}");
    // Without a "textures" key the list is null, while a list whose entries are all rejected is an
    // empty array, as shown below. Code reading the names has to handle both.
    EXPECT_EQ(bare->getTextureNames(), nullptr);
    EXPECT_EQ(bare->getMinBrickCount(), 4);
    game->setStarted(true);
    // The game has started, so this would be the asynchronous path, but with no image to wait for
    // the environment is ready inside init().
    bare->init();
    EXPECT_TRUE(bare->getIsTexturesLoaded());
    // Values of the wrong type are ignored, not converted: the number is no texture name, and the
    // string "4" leaves the minimum brick count at 0.
    Environment* odd = makeEnvironment("odd", 0, "{\"textures\":[7,\"\"],\"minBrickCount\":\"4\"}");
    EXPECT_EQ(odd->getTextureNames()->count(), 0u);
    EXPECT_EQ(odd->getMinBrickCount(), 0);
}

TEST_F(EnvironmentTest, PlacementUsesTheWorldLayersAndCountsTheBrick)
{
    BrickModel* model = addBlankModel(beach, "b");
    Brick* brick = model->buildNewBrick();
    // Compared as a difference, so the test does not depend on the counter starting at zero.
    const int before = EnvironmentManager::sharedManager()->getNbBricks();
    // Placing a brick puts four nodes into the world at the same position, since the tiles are not
    // children of the brick. It also adds the brick to the lists of the environment and the world
    // and raises the manager's count.
    beach->addBrick(brick, pf::Point(300, 0));
    EXPECT_EQ(EnvironmentManager::sharedManager()->getNbBricks(), before + 1);
    EXPECT_TRUE(beach->haveBricks());
    EXPECT_EQ(world->getBricks()->lastObject(), brick);
    for (pf::Node* node : {static_cast<pf::Node*>(brick), static_cast<pf::Node*>(brick->getBackgroundTilesNode()),
                           static_cast<pf::Node*>(brick->getForegroundTilesNode()),
                           static_cast<pf::Node*>(brick->getTilesObjectsNode())})
        EXPECT_EQ(node->getPosition(), pf::Point(300, 0));
    // The background tiles come before the object sprites on layer 1.
    const auto& layer1 = world->getLayer(1)->getChildren();
    // The order of the children decides what is drawn on top within the layer. The size is
    // asserted first because the next lines index into the list.
    ASSERT_EQ(layer1.size(), 2u);
    EXPECT_EQ(layer1[0], static_cast<pf::Node*>(brick->getBackgroundTilesNode()));
    EXPECT_EQ(layer1[1], static_cast<pf::Node*>(brick->getTilesObjectsNode()));

    // The extra reference keeps the brick alive through removeBrick(), so its nodes can still be
    // examined afterwards.
    brick->retain();
    beach->removeBrick(brick);
    EXPECT_FALSE(beach->haveBricks());
    EXPECT_EQ(world->getBricks()->count(), 0u);
    EXPECT_EQ(brick->getParent(), nullptr);
    EXPECT_EQ(brick->getBackgroundTilesNode()->getParent(), nullptr);
    EXPECT_EQ(brick->getForegroundTilesNode()->getParent(), nullptr);
    // The object sprites go with the brick itself.
    EXPECT_EQ(brick->getTilesObjectsNode()->getParent(), static_cast<pf::Node*>(world->getLayer(1)));
    brick->release();
    // With the test's reference released, draining gives up any autoreleased ones. The brick is
    // then destroyed and takes its object sprites out of layer 1.
    pf::AutoreleasePool::shared().drain();
    EXPECT_TRUE(world->getLayer(1)->getChildren().empty());
}

TEST_F(EnvironmentTest, RunDistanceRequestsTheNextEnvironmentOnce)
{
    Environment* bridge = makeEnvironment("bridge", 1);
    Environment* clouds = makeEnvironment("clouds", 2);
    Environment* plane = makeEnvironment("plane", 2);
    EnvironmentManager* manager = EnvironmentManager::sharedManager();
    struct Case {
        Environment* current;
        Environment* expectedNext;
        bool deliversAfter;
    };
    // Clouds and plane have the same type and neither requests a follower, yet only clouds stops
    // delivering bricks, so the type alone does not decide that.
    const Case cases[] = {
        {beach, bridge, true}, // standard asks for a transitional one
        {bridge, beach, true}, // transitional asks for a standard one
        {clouds, nullptr, false},
        {plane, nullptr, true},
    };
    // 800 in all. It is measured from where the player entered, so with an entry at 100 the
    // request comes at 900.
    const float distance = 50.0f * 16.0f;
    for (const Case& c : cases) {
        // Clearing drops the current and next environment of the last case. A next one left over
        // would block the request made in this one.
        manager->clear();
        manager->setNextEnvironement(c.current);
        manager->proceedToNextEnvironment();
        ASSERT_EQ(manager->getCurrentEnvironment(), c.current);
        c.current->init();
        EXPECT_FLOAT_EQ(c.current->getNextEnvironmentDistance(), distance);
        c.current->updateRunDistance(5000.0f);
        EXPECT_FLOAT_EQ(c.current->getRunDistance(), 0.0f) << "not counting before the player arrives";
        c.current->setPlayerDistanceOnEnter(100.0f);
        // The first value stands: a second call must not move the entry point, or the request
        // would come later than it should.
        c.current->setPlayerDistanceOnEnter(400.0f);
        EXPECT_FLOAT_EQ(c.current->getPlayerDistanceOnEnter(), 100.0f);
        c.current->updateRunDistance(500.0f);
        // A smaller distance is ignored, so the run distance stays at 500. It holds the player's
        // total distance, not the part since the entry at 100.
        c.current->updateRunDistance(300.0f);
        EXPECT_FLOAT_EQ(c.current->getRunDistance(), 500.0f);
        EXPECT_EQ(manager->getNextEnvironment(), nullptr);
        // Exactly 900 is enough, as the limit itself counts. This update both records the distance
        // and makes the request.
        c.current->updateRunDistance(100.0f + distance);
        EXPECT_TRUE(c.current->getIsNextEnvironmentRequested());
        EXPECT_EQ(manager->getNextEnvironment(), c.expectedNext) << c.current->getName();
        EXPECT_EQ(c.current->getCanDeliverNewBricks(), c.deliversAfter) << c.current->getName();
        // Requested once per visit: the distance stops counting.
        c.current->updateRunDistance(5000.0f);
        EXPECT_FLOAT_EQ(c.current->getRunDistance(), 100.0f + distance);
    }
    manager->clear();
}

} // namespace
