// Brick models read from tiny tile maps: geometry in design points, tile
// sets and their frame names, Tiled's flip bits, objects and z-indices, and
// damaged maps logged and skipped.

#include "engine/world/WorldFixture.h"

#include "objects/ObjectModel.h"
#include "objects/ObjectType.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/ModelsLoader.h"
#include "world/TileModel.h"
#include "world/TileReference.h"
#include "world/TileReferencesManager.h"

#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"

#include <string>
#include <vector>

using namespace vantelo_mzk;

namespace {

// Gives each test its own "beach" environment and two known object types, with helpers that spell
// tile layers as JSON and fetch the models read from them. Map pixels go four to a point, so a
// 64-pixel tile measures 16 points.
class TileMapReader : public worldtest::WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        environment = makeEnvironment("beach", 0);
        // Objects of a type outside this list are dropped by the reader, which the z-index test
        // relies on.
        setObjectTypes("<objecttypes><objecttype name=\"coin\"/><objecttype name=\"ground\"/></objecttypes>");
    }

    // A tile layer of the given size whose cells are all empty but `cells`.
    static std::string tileLayer(int width, int height, const std::vector<std::pair<int, std::string>>& cells,
                                 const std::string& extra = "")
    {
        // Cells run row by row from the top left, so in a 30 by 10 layer index 299 is the last
        // column of the bottom row. A cell index must stay below width * height.
        std::vector<std::string> data(static_cast<std::size_t>(width * height), "0");
        // Values are pasted in as raw JSON, which lets a test put text, negatives or fractions in
        // a cell.
        for (const auto& cell : cells)
            data[static_cast<std::size_t>(cell.first)] = cell.second;
        std::string json = "{\"type\":\"tilelayer\",\"name\":\"ground\",\"width\":" + std::to_string(width) +
                           ",\"height\":" + std::to_string(height) + ",\"data\":[";
        for (std::size_t i = 0; i < data.size(); ++i)
            json += (i ? "," : "") + data[i];
        // The extra text lands just before the closing brace, so it must open with its own comma,
        // as in ,"opacity":0.5.
        return json + "]" + extra + "}";
    }

    TileModel* tile(BrickModel* model, unsigned int index)
    {
        return static_cast<TileModel*>(model->getTileModels()->objectAtIndex(index));
    }

    ObjectModel* object(BrickModel* model, unsigned int index)
    {
        return static_cast<ObjectModel*>(model->getObjectModels()->objectAtIndex(index));
    }

    Environment* environment = nullptr;
};

TEST_F(TileMapReader, SizesAndTileCentresAreInDesignPoints)
{
    // Row 0 is the map's top: y grows upwards in the world.
    BrickModel* model = addModel(environment, "b", tinyMap(30, 10, {tileLayer(30, 10, {{0, "1"}, {299, "2"}})}));
    EXPECT_EQ(model->getCollumnCount(), 30);
    EXPECT_EQ(model->getRowCount(), 10);
    EXPECT_FLOAT_EQ(model->getTileWidth(), 16.0f);
    EXPECT_FLOAT_EQ(model->getWidth(), 480.0f);
    EXPECT_FLOAT_EQ(model->getHeight(), 160.0f);
    ASSERT_EQ(model->getTileModels()->count(), 2u);
    // Cell 0 is in the top row, so its centre is 8 across and 160 - 8 = 152 up. Cell 299 is column
    // 29 of the bottom row: 29 * 16 + 8 = 472 across and 8 up. Frame numbers start at 0, so id 1
    // names frame 00000.
    EXPECT_EQ(tile(model, 0)->getPosition(), pf::Point(8, 152));
    EXPECT_EQ(tile(model, 1)->getPosition(), pf::Point(472, 8));
    EXPECT_EQ(tile(model, 0)->getTileReference()->getTileName(), "set-00000.png");
    EXPECT_EQ(tile(model, 1)->getTileReference()->getTileName(), "set-00001.png");
    EXPECT_EQ(tile(model, 0)->getTileReference()->getPlistFileName(), "tiles_beach.plist");
    EXPECT_EQ(model->getPlistFileName(), "tiles_beach.plist");
    // Tiles are also grouped under their layer's name; the cast gives null if no array is stored
    // there.
    auto* layer = dynamic_cast<pf::Array*>(model->getTileModelsLayers()->objectForKey("ground"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->count(), 2u);
}

// The first set's 256-pixel image holds 4 * 4 tiles of 64 pixels, ids 1 to 16, so the two ranges
// overlap at 15 and 16. The frame number is the id less its set's first gid: 16 - 1 gives
// set-00015 and 17 - 15 gives big-00002.
TEST_F(TileMapReader, SecondTileSetCountsFromItsFirstGidAndKeepsEarlierIds)
{
    // "big" has 128-pixel tiles (32 points) in a 256-pixel image: four tiles,
    // ids 15 to 18; 15 and 16 stay with the first set.
    const std::string map =
        "{\"width\":4,\"height\":10,\"tilewidth\":64,\"tileheight\":64,\"tilesets\":["
        "{\"name\":\"set\",\"firstgid\":1,\"tilewidth\":64,\"tileheight\":64,\"imagewidth\":256,\"imageheight\":256},"
        "{\"name\":\"big\",\"firstgid\":15,\"tilewidth\":128,\"tileheight\":128,\"imagewidth\":256,"
        "\"imageheight\":256}],\"layers\":[" +
        tileLayer(4, 10, {{0, "16"}, {1, "17"}, {2, "18"}, {3, "19"}}) + "]}";
    BrickModel* model = addModel(environment, "b", map);
    ASSERT_EQ(model->getTileModels()->count(), 3u) << "19 is no set's";
    struct Expected {
        const char* frame;
        pf::Point centre;
    };
    // A tile larger than a cell grows up and to the right from its cell.
    const Expected expected[] = {
        {"set-00015.png", {8, 152}}, {"big-00002.png", {32, 160}}, {"big-00003.png", {48, 160}}};
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_EQ(tile(model, i)->getTileReference()->getTileName(), expected[i].frame) << i;
        // Cell 1 starts at (16, 144); half of a 32-point tile added to each gives (32, 160).
        // Centring the tile on its cell would give (24, 152) instead.
        EXPECT_EQ(tile(model, i)->getPosition(), expected[i].centre) << i;
    }
    EXPECT_TRUE(pf::LogCapture::engineContains("1 cells with invalid ids or ids no tile set covers skipped"));
}

// Tiled keeps flip flags in the top bits of the id, so a reader that left one set would look for a
// tile no set covers. With the flags cleared each case is id 5, and 5 - 1 gives frame set-00004.
TEST_F(TileMapReader, FlipBitsAreClearedFromTheId)
{
    struct Case {
        const char* cell;
        bool flipX;
        bool flipY;
    };
    const Case cases[] = {
        {"2147483653", true, false}, // bit 31 + 5
        {"1073741829", false, true}, // bit 30 + 5
        {"3221225477", true, true},  // both
        {"536870917", false, false}, // bit 29 (diagonal) + 5: drawn unflipped
    };
    std::vector<std::pair<int, std::string>> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back({i, cases[i].cell});
    BrickModel* model = addModel(environment, "b", tinyMap(4, 1, {tileLayer(4, 1, cells)}));
    ASSERT_EQ(model->getTileModels()->count(), 4u);
    for (unsigned int i = 0; i < 4; ++i) {
        EXPECT_EQ(tile(model, i)->getTileReference()->getTileName(), "set-00004.png") << cases[i].cell;
        EXPECT_EQ(tile(model, i)->getIsXFlipped(), cases[i].flipX) << cases[i].cell;
        EXPECT_EQ(tile(model, i)->getIsYFlipped(), cases[i].flipY) << cases[i].cell;
    }
    // One reference per frame of the environment, shared by every cell.
    EXPECT_EQ(tile(model, 0)->getTileReference(), tile(model, 3)->getTileReference());
    // The key is the environment's name, a dash and the frame name, so the same frame name in
    // another environment gets its own entry.
    EXPECT_EQ(TileReferencesManager::sharedManager()->getTileReferences()->objectForKey("beach-set-00004.png"),
              tile(model, 0)->getTileReference());
    EXPECT_TRUE(pf::LogCapture::engineContains("1 cells flipped diagonally drawn unflipped"));
}

// One counter numbers tiles and objects alike in layer order, so a later layer's contents get
// higher indices than those before it.
TEST_F(TileMapReader, LayerOpacityForegroundAndZIndicesAcrossLayers)
{
    const std::string objects = "{\"type\":\"objectgroup\",\"name\":\"o\",\"objects\":["
                                "{\"type\":\"coin\",\"x\":0,\"y\":0,\"width\":64,\"height\":64},"
                                "{\"type\":\"nothing_known\",\"x\":0,\"y\":0,\"width\":64,\"height\":64},"
                                "{\"type\":\"ground\",\"x\":0,\"y\":0,\"width\":64,\"height\":64}]}";
    BrickModel* model =
        addModel(environment, "b",
                 tinyMap(2, 1,
                         {tileLayer(2, 1, {{0, "1"}, {1, "2"}}, ",\"opacity\":0.5"), objects,
                          "{\"type\":\"imagelayer\",\"name\":\"ignored\"}",
                          tileLayer(2, 1, {{1, "3"}}, ",\"opacity\":7,\"properties\":{\"FOREGROUND\":\"1\"}")}));
    ASSERT_EQ(model->getTileModels()->count(), 3u);
    ASSERT_EQ(model->getObjectModels()->count(), 2u) << "an unknown type leaves no trace";
    // 0.5 * 255 is 127.5, cut down to 127; the last layer's opacity of 7 is out of range and ends
    // up as the full 255.
    EXPECT_EQ(tile(model, 0)->getOpacity(), 127);
    EXPECT_FALSE(tile(model, 0)->getIsForeground());
    EXPECT_EQ(tile(model, 2)->getOpacity(), 255);
    EXPECT_TRUE(tile(model, 2)->getIsForeground());
    // Tiles 0 and 1, coin 2, ground 3 (no gap for the unknown type), tile 4.
    EXPECT_EQ(tile(model, 0)->getZIndex(), 0);
    EXPECT_EQ(tile(model, 1)->getZIndex(), 1);
    EXPECT_EQ(object(model, 0)->getZIndex(), 2);
    EXPECT_EQ(object(model, 1)->getZIndex(), 3);
    EXPECT_EQ(tile(model, 2)->getZIndex(), 4);
    EXPECT_EQ(object(model, 1)->getType()->getName(), "ground");
}

// The first two cases differ only in the gid. Their y is 256 / 4 = 64 points below the 320-point
// top, at 256: with a gid the object stands on that line and its centre is 264, without one it
// hangs from it and its centre is 248. The third case doubles the first. The ground's top is at
// 320 - 272 = 48, so its 48-point height centres it at 24.
TEST_F(TileMapReader, ObjectGeometryFlagsAndScale)
{
    struct Case {
        const char* object;
        float scale;
        pf::Point position;
        pf::Size size;
        bool ignoreSides;
        bool breakable;
    };
    // A 20-row map: 320 points high. A tile object's y is its bottom edge.
    const Case cases[] = {
        {"{\"type\":\"coin\",\"x\":32,\"y\":256,\"width\":64,\"height\":64,\"gid\":3}",
         1.0f,
         {16, 264},
         {16, 16},
         false,
         false},
        {"{\"type\":\"coin\",\"x\":32,\"y\":256,\"width\":64,\"height\":64}", 1.0f, {16, 248}, {16, 16}, false, false},
        {"{\"type\":\"coin\",\"x\":32,\"y\":256,\"width\":64,\"height\":64,\"gid\":3}",
         2.0f,
         {32, 528},
         {32, 32},
         false,
         false},
        {"{\"type\":\"ground\",\"x\":0,\"y\":1088,\"width\":1280,\"height\":192,\"properties\":{\"IGNORE_SIDES\":"
         "\"1\",\"BREAKABLE\":\"1\",\"MOVE\":\"x\"}}",
         1.0f,
         {160, 24},
         {320, 48},
         true,
         true},
    };
    int index = 0;
    for (const Case& c : cases) {
        game->setScale(c.scale);
        const std::string map =
            tinyMap(20, 20, {std::string("{\"type\":\"objectgroup\",\"objects\":[") + c.object + "]}"});
        BrickModel* model = addModel(environment, "b" + std::to_string(index++), map);
        ASSERT_EQ(model->getObjectModels()->count(), 1u) << c.object;
        ObjectModel* o = object(model, 0);
        EXPECT_EQ(o->getPosition(), c.position) << c.object;
        EXPECT_EQ(o->getContentSize(), c.size) << c.object;
        EXPECT_EQ(o->getIgnoreSides(), c.ignoreSides) << c.object;
        EXPECT_EQ(o->getIsBreakable(), c.breakable) << c.object;
        EXPECT_EQ(o->getBrickModel(), model);
        EXPECT_FLOAT_EQ(model->getWidth(), 320.0f) << "the model's own size stays unscaled";
    }
}

// The usable field is what parseBrick returns: a bad map size or root fails the whole brick, while
// damage inside layers or tile sets costs only the part it touches. A null logged field means no
// message is checked.
TEST_F(TileMapReader, DamagedMapsAreLoggedAndSkipped)
{
    struct Case {
        const char* what;
        std::string map;
        bool usable;
        unsigned int tiles;
        const char* logged;
    };
    const std::string good = tileLayer(2, 1, {{0, "1"}, {1, "2"}});
    // At 4 pixels a tile, an image 1e7 pixels square would make 2,500,000 tiles a side, 6.25e12 in
    // all; the set is refused, so its cells yield no tiles. The row with wrong cells keeps its one
    // valid cell, as bad cells are skipped singly.
    const Case cases[] = {
        {"width as text", "{\"width\":\"2\",\"height\":1,\"tilewidth\":64,\"tileheight\":64}", false, 0,
         "\"width\" is not an integer"},
        {"no size", "{\"tilewidth\":64,\"tileheight\":64}", false, 0, nullptr},
        {"tile width under 4 pixels", "{\"width\":2,\"height\":1,\"tilewidth\":3,\"tileheight\":64}", false, 0,
         nullptr},
        {"root is a list", "[1,2]", false, 0, nullptr},
        {"layers not a list", "{\"width\":2,\"height\":1,\"tilewidth\":64,\"tileheight\":64,\"layers\":{}}", true, 0,
         "\"layers\" is not a list"},
        {"tile set without tile size",
         "{\"width\":2,\"height\":1,\"tilewidth\":64,\"tileheight\":64,\"tilesets\":[{\"name\":\"set\",\"firstgid\":"
         "1,\"tilewidth\":0,\"tileheight\":64,\"imagewidth\":256,\"imageheight\":256}],\"layers\":[" +
             good + "]}",
         true, 0, "tile set set has no tile size"},
        {"tile set claiming millions of tiles",
         "{\"width\":2,\"height\":1,\"tilewidth\":64,\"tileheight\":64,\"tilesets\":[{\"name\":\"set\",\"firstgid\":"
         "1,\"tilewidth\":4,\"tileheight\":4,\"imagewidth\":1e7,\"imageheight\":1e7}],\"layers\":[" +
             good + "]}",
         true, 0, "claims"},
        {"cells of the wrong kind", tinyMap(2, 1, {tileLayer(4, 1, {{0, "\"x\""}, {1, "-3"}, {2, "1.5"}, {3, "1"}})}),
         true, 1, "3 cells with invalid ids"},
        {"layer without width", tinyMap(2, 1, {"{\"type\":\"tilelayer\",\"data\":[1,2]}"}), true, 0,
         "no width or no data"},
        {"object of the wrong kind", tinyMap(2, 1, {"{\"type\":\"objectgroup\",\"objects\":[3,{\"type\":7}]}"}), true,
         0, nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Cleared for each case, so a message left by an earlier one cannot satisfy this one's
        // check.
        pf::LogCapture::clear();
        // Built directly and not through addModel, so that parseBrick's result can be checked; the
        // release below gives up the test's reference.
        auto* model = new BrickModel("m" + std::to_string(index++), environment, "tiles_beach.plist");
        EXPECT_EQ(ModelsLoader::parseBrick(model, parse(c.map)), c.usable) << c.what;
        EXPECT_EQ(model->getTileModels()->count(), c.tiles) << c.what;
        EXPECT_EQ(model->getObjectModels()->count(), 0u) << c.what;
        if (c.logged) {
            EXPECT_TRUE(pf::LogCapture::engineContains(c.logged)) << c.what;
        }
        model->release();
    }
}

// Ids are compared with each other, so the test needs no fixed starting value. A new model's brick
// lists are null, not empty, so code that walks them must check first.
TEST_F(TileMapReader, ModelsTakeIncreasingIdsAndStartUnused)
{
    BrickModel* first = addBlankModel(environment, "a");
    BrickModel* second = addBlankModel(environment, "b");
    EXPECT_EQ(second->getModelId(), first->getModelId() + 1);
    EXPECT_EQ(first->getNbUse(), 0);
    EXPECT_EQ(first->getForceBricks(), nullptr);
    EXPECT_EQ(first->getExcludeBricks(), nullptr);
    EXPECT_EQ(first->getNextBricks(), nullptr);
    EXPECT_EQ(first->getEnvironment(), environment);
}

} // namespace
