// Bricks: the time-sliced build (5 ms per tick while off screen, all at once
// in view), the loaded callbacks, the objects an end or exploded brick
// leaves out, the bonus slot, and the texture purge when a brick goes.

#include "engine/world/WorldFixture.h"

#include "core/Layer.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "world/Brick.h"
#include "world/BrickLoadedCallback.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/TextureCache.h"
#include "world/Tile.h"

#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/base/Log.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/system/Clock.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vantelo_mzk;

namespace {

// Several recorders write to one list, which shows both who was told and in what order. The list
// is held by reference and the name as a bare pointer, so both have to outlive the recorder.
class Recorder : public BrickLoadedCallback {
public:
    explicit Recorder(std::vector<std::string>& calls, const char* name) : calls(calls), name(name) {}
    void brickLoaded(Brick* /*brick*/) override { calls.push_back(name); }
    std::vector<std::string>& calls;
    const char* name;
};

class BrickTest : public worldtest::WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        setObjectTypes("<objecttypes><objecttype name=\"coin\"/><objecttype name=\"ground\"/>"
                       "<objecttype name=\"water\"/><objecttype name=\"box\"/><objecttype name=\"hen\"/>"
                       "<objecttype name=\"stop\"/><objecttype name=\"bonus_slot\"/></objecttypes>");
        beach = makeEnvironment("beach", 0, "{\"textures\":[\"tiles_beach\"]}");
        beach->init(); // the run has not started: the sheet is added at once
        ASSERT_TRUE(beach->getIsTexturesLoaded());
        // Holds the clock at 1000 ms, so the time limit of a build depends on what a test advances
        // and not on the speed of the machine.
        pf::test::Clock::setMonotonicMs(1000);
    }

    // A map `cells` wide and one row high, every cell a tile, and objects.
    BrickModel* model(int cells, const std::vector<std::string>& types = {}, const std::string& name = "m")
    {
        std::string data;
        // Ids run from 1 to 16 and start over, so model(3) has the data 1,2,3 and the seventeenth
        // cell is 1 again. None is 0, which would leave its cell empty.
        for (int i = 0; i < cells; ++i)
            data += (i ? "," : "") + std::to_string(1 + i % 16);
        std::vector<std::string> layers = {"{\"type\":\"tilelayer\",\"name\":\"back\",\"width\":" +
                                           std::to_string(cells) + ",\"height\":1,\"data\":[" + data + "]}"};
        std::string objects = "{\"type\":\"objectgroup\",\"objects\":[";
        for (std::size_t i = 0; i < types.size(); ++i)
            objects += std::string(i ? "," : "") + "{\"type\":\"" + types[i] +
                       "\",\"x\":0,\"y\":0,\"width\":64,"
                       "\"height\":64}";
        layers.push_back(objects + "]}");
        return addModel(beach, name, tinyMap(std::max(cells, 1), 1, layers, "beach"));
    }

    Brick* place(BrickModel* brickModel, float x)
    {
        // Only places the brick; its objects and tiles are built by the test's own calls to
        // update(). The environment holds the brick until removeBrick().
        Brick* brick = brickModel->buildNewBrick();
        beach->addBrick(brick, pf::Point(x, 0));
        return brick;
    }

    static std::vector<std::string> builtTypes(Brick* brick)
    {
        // Lists the objects in the order they were built, which the tests compare with the order
        // in the map.
        std::vector<std::string> names;
        for (pf::Ref* entry : *brick->getObjects())
            names.push_back(static_cast<Object*>(entry)->getTypeName());
        return names;
    }

    Environment* beach = nullptr;
};

TEST_F(BrickTest, OffScreenBuildStopsAfterFiveMillisecondsAndInViewFinishesAtOnce)
{
    // Each tile costs one pinned millisecond: the test before each element
    // lets six through (elapsed 0 to 5), then stops.
    game->millisecondsPerScaleRead = 1;
    struct Case {
        float x;
        std::vector<unsigned int> tilesAfterEachUpdate;
    };
    // The screen is 480 points wide, and a left edge at exactly 480 already counts as in view. Off
    // screen, the 14 tiles arrive as 6, 6 and 2, and the fourth update finds nothing left to
    // build.
    const Case cases[] = {
        {1000.0f, {6, 12, 14, 14}}, // left edge 520 points right of the screen
        {480.0f, {14}},             // just in view: the whole brick in one call
        {100.0f, {14}},
    };
    for (const Case& c : cases) {
        // The name carries the x, so each case gets a model of its own.
        Brick* brick = place(model(14, {"coin", "coin"}, "m" + std::to_string(static_cast<int>(c.x))), c.x);
        EXPECT_FALSE(brick->isLoaded());
        for (std::size_t i = 0; i < c.tilesAfterEachUpdate.size(); ++i) {
            brick->update();
            EXPECT_EQ(brick->getTiles()->count(), c.tilesAfterEachUpdate[i]) << c.x << " update " << i;
            // Objects are built first and cost nothing here.
            EXPECT_EQ(brick->getObjects()->count(), 2u);
        }
        EXPECT_TRUE(brick->isLoaded());
        // The brick is removed and the pool drained before the next case, so that only one brick
        // is in play at a time.
        beach->removeBrick(brick);
        pf::AutoreleasePool::shared().drain();
    }
}

TEST_F(BrickTest, TilesGoToTheirBatchWithTheirZIndex)
{
    const std::string map =
        tinyMap(3, 1,
                {"{\"type\":\"tilelayer\",\"name\":\"back\",\"width\":3,\"height\":1,\"data\":[1,0,2]}",
                 "{\"type\":\"tilelayer\",\"name\":\"front\",\"width\":3,\"height\":1,\"data\":[0,3,0],"
                 "\"opacity\":0.5,\"properties\":{\"FOREGROUND\":1}}"},
                "beach");
    Brick* brick = place(addModel(beach, "layers", map), 0);
    // The batches exist, with fixed capacities, as soon as the brick is placed, before update()
    // has built a single tile.
    EXPECT_EQ(brick->getBackgroundTilesNode()->getCapacity(), 350u);
    EXPECT_EQ(brick->getForegroundTilesNode()->getCapacity(), 150u);
    EXPECT_EQ(brick->getBackgroundTilesNode()->getTexture(),
              beach->getTexturesCache()->textureForSheet("tiles_beach.plist"));
    EXPECT_NE(brick->getBackgroundTilesNode()->getTexture(), nullptr);
    brick->update();
    // Six cells, three tiles: a 0 in the data builds nothing.
    ASSERT_EQ(brick->getTiles()->count(), 3u);
    const auto& back = brick->getBackgroundTilesNode()->getChildren();
    const auto& front = brick->getForegroundTilesNode()->getChildren();
    ASSERT_EQ(back.size(), 2u);
    ASSERT_EQ(front.size(), 1u);
    // The z index counts the tiles built, not the cells, and runs on from one layer into the next:
    // the back layer takes 0 and 1, the front tile 2.
    EXPECT_EQ(back[0]->getZOrder(), 0);
    EXPECT_EQ(back[1]->getZOrder(), 1);
    EXPECT_EQ(front[0]->getZOrder(), 2);
    auto* tile = static_cast<Tile*>(front[0]);
    // Cell ids start at 1 and frame numbers at 0, so the id 3 draws frame 00002.
    EXPECT_EQ(tile->getFrameName(), "beach-00002.png");
    // Half of 255 is 127.5, cut down to 127.
    EXPECT_EQ(tile->getOpacity(), 127);
    // The tile is placed by its centre: the second cell of 16 points has it at 16 + 8 = 24.
    EXPECT_EQ(tile->getPosition(), pf::Point(24, 8));
    // The batches live in the world's layers at the brick's position.
    EXPECT_EQ(brick->getBackgroundTilesNode()->getParent(), static_cast<pf::Node*>(world->getLayer(1)));
    EXPECT_EQ(brick->getTilesObjectsNode()->getParent(), static_cast<pf::Node*>(world->getLayer(1)));
    EXPECT_EQ(brick->getForegroundTilesNode()->getParent(), static_cast<pf::Node*>(world->getLayer(7)));
    EXPECT_EQ(brick->getParent(), static_cast<pf::Node*>(world->getLayer(8)));
}

TEST_F(BrickTest, AFrameMissingFromTheSheetLeavesItsCellEmpty)
{
    const std::string map =
        tinyMap(2, 1, {"{\"type\":\"tilelayer\",\"width\":2,\"height\":1,\"data\":[1,2]}"}, "nosuch");
    Brick* brick = place(addModel(beach, "missing", map), 0);
    brick->update();
    // A missing frame does not hold up the build: the brick counts as loaded even though it has no
    // tiles.
    EXPECT_TRUE(brick->isLoaded());
    EXPECT_EQ(brick->getTiles()->count(), 0u);
    EXPECT_TRUE(pf::LogCapture::engineContains("tile frame nosuch-00000.png not found in tiles_beach.plist"));
}

TEST_F(BrickTest, TilesBuiltAfterTheirCacheChangesDrawItsFramesAsTheyAreThen)
{
    BrickModel* two = model(2);
    TextureCache* cache = beach->getTexturesCache();
    // Each call builds a new brick from the same model and returns the frames its tiles show. The
    // places used, 0 to 300, are all on screen, so a single update() finishes the brick.
    auto frames = [&](float x) {
        Brick* brick = place(two, x);
        brick->update();
        std::vector<pf::SpriteFrame*> drawn;
        for (pf::Node* child : brick->getBackgroundTilesNode()->getChildren())
            drawn.push_back(static_cast<Tile*>(child)->displayFrame());
        return drawn;
    };
    pf::SpriteFrame* first = cache->spriteFrameByName("beach-00000.png");
    pf::SpriteFrame* second = cache->spriteFrameByName("beach-00001.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(frames(0), (std::vector<pf::SpriteFrame*>{first, second}));
    EXPECT_EQ(frames(100), (std::vector<pf::SpriteFrame*>{first, second}));

    pf::SpriteFrame* replaced = pf::SpriteFrame::create(first->getTexture(), pf::Rect(1, 1, 3, 3));
    cache->addSpriteFrame(replaced, "beach-00001.png");
    // Only the second tile changes. The model has built two bricks by now, so frames it remembered
    // from them would show up here.
    EXPECT_EQ(frames(200), (std::vector<pf::SpriteFrame*>{first, replaced}));

    // Emptied: the next tile adds the sheet again and draws its new frames.
    cache->removeSpriteFrames();
    // The brick is built before the cache is asked for any frame, so it is the tiles that bring
    // the sheet back.
    const std::vector<pf::SpriteFrame*> reloaded = frames(300);
    ASSERT_EQ(reloaded.size(), 2u);
    EXPECT_EQ(reloaded[0], cache->spriteFrameByName("beach-00000.png"));
    EXPECT_EQ(reloaded[1], cache->spriteFrameByName("beach-00001.png"));
    EXPECT_NE(reloaded[1], replaced);
}

TEST_F(BrickTest, LoadedCallbacksAreToldOnceInOrder)
{
    std::vector<std::string> calls;
    Recorder first(calls, "first"), second(calls, "second");
    Brick* brick = place(model(3), 0);
    brick->addLoadedCallback(&first);
    brick->addLoadedCallback(&second);
    brick->update();
    // The brick was finished by the first update; this one shows that the callbacks are not told
    // again.
    brick->update();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    // Nothing to build: loaded from the start, and never told.
    Brick* blank = place(addBlankModel(beach, "blank"), 480);
    EXPECT_TRUE(blank->isLoaded());
    // A callback added to a brick that is already loaded stays silent, so whoever waits for one
    // has to ask isLoaded() first.
    blank->addLoadedCallback(&first);
    blank->update();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(BrickTest, EndAndExplodedBricksLeaveObjectsOut)
{
    struct Case {
        const char* what;
        bool noBox;
        bool noHen;
        bool explodeFirst;
        std::vector<std::string> built;
    };
    const std::vector<std::string> types = {"coin", "box", "ground", "hen", "water", "stop"};
    // An explosion leaves out the coin, the box and the hen but keeps ground, water and stop. The
    // two flags of an end brick remove only the box and the hen.
    const Case cases[] = {
        {"plain", false, false, false, types},
        {"end brick", true, true, false, {"coin", "ground", "water", "stop"}},
        {"no box only", true, false, false, {"coin", "ground", "hen", "water", "stop"}},
        {"exploded before its build", false, false, true, {"ground", "water", "stop"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        Brick* brick = place(model(1, types, "m" + std::to_string(index++)), 0);
        // The flags and the explosion come before update(), because it is the build that leaves
        // the objects out.
        brick->setNoBox(c.noBox);
        brick->setNoHen(c.noHen);
        if (c.explodeFirst) brick->explodeObjects();
        brick->update();
        EXPECT_EQ(builtTypes(brick), c.built) << c.what;
        // The environment keeps the number of boxes: 1 in the plain case and 0 in the others.
        EXPECT_EQ(beach->getBoxCount(), std::count(c.built.begin(), c.built.end(), "box")) << c.what;
        beach->removeBrick(brick);
        pf::AutoreleasePool::shared().drain();
        // The count falls when the brick goes, so it is read only after the removal and the drain.
        EXPECT_EQ(beach->getBoxCount(), 0) << c.what;
    }
}

TEST_F(BrickTest, ExplodingTwiceHasNoFurtherEffect)
{
    Brick* brick = place(model(1, {"coin", "ground"}), 0);
    brick->update();
    brick->explodeObjects();
    auto* coin = static_cast<Object*>(brick->getObjects()->objectAtIndex(0));
    auto* ground = static_cast<Object*>(brick->getObjects()->objectAtIndex(1));
    // An exploded coin stays in the list and is only marked unavailable.
    EXPECT_FALSE(coin->getIsAvailable());
    EXPECT_TRUE(ground->getIsAvailable());
    // Made available by hand, so that a second explosion with any effect would show by marking it
    // unavailable again.
    coin->setIsAvailable(true);
    brick->explodeObjects();
    EXPECT_TRUE(coin->getIsAvailable());
    EXPECT_TRUE(brick->getIsExploded());
}

TEST_F(BrickTest, BonusSlotIsHandedOutOnce)
{
    Brick* withSlot = place(model(1, {"coin", "bonus_slot"}, "slot"), 0);
    withSlot->update();
    Object* slot = withSlot->useBonusSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->getTypeName(), "bonus_slot");
    EXPECT_TRUE(withSlot->getIsBonusSlotUsed());
    EXPECT_EQ(withSlot->useBonusSlot(), nullptr);

    Brick* without = place(model(1, {"coin"}, "noslot"), 480);
    without->update();
    EXPECT_EQ(without->useBonusSlot(), nullptr);
    // A search that finds no slot marks it as used all the same, so the flag alone does not tell
    // whether a slot was handed out.
    EXPECT_TRUE(without->getIsBonusSlotUsed());
    EXPECT_TRUE(pf::LogCapture::engineContains("bonus_slot type name not found in brick : noslot"));
}

TEST_F(BrickTest, ABrickGoingPurgesItsEnvironmentUnlessCurrentOrNext)
{
    EnvironmentManager* manager = EnvironmentManager::sharedManager();
    struct Case {
        const char* role;
        bool purged;
    };
    const Case cases[] = {{"current", false}, {"next", false}, {"neither", true}};
    for (const Case& c : cases) {
        // Every case starts with neither a current nor a next environment, and init() makes sure
        // the textures are loaded whatever the case before did to them.
        manager->clear();
        beach->init();
        ASSERT_TRUE(beach->getIsTexturesLoaded());
        if (std::string(c.role) == "current") {
            // An environment becomes current by being made next and then proceeding to it.
            manager->setNextEnvironement(beach);
            manager->proceedToNextEnvironment();
        } else if (std::string(c.role) == "next") {
            manager->setNextEnvironement(beach);
        }
        Brick* brick = place(model(2, {}, std::string("m") + c.role), 0);
        brick->update();
        beach->removeBrick(brick);
        // The drain lets go of what the pool still holds, so the brick is really gone before the
        // textures are checked.
        pf::AutoreleasePool::shared().drain();
        // The loaded flag and the frames in the cache have to agree: both gone after a purge, both
        // still there without one.
        EXPECT_EQ(!beach->getIsTexturesLoaded(), c.purged) << c.role;
        EXPECT_EQ(beach->getTexturesCache()->frameCount() == 0, c.purged) << c.role;
    }
    // The manager is shared, so it is cleared to keep it from holding on to this test's
    // environment.
    manager->clear();
}

} // namespace
