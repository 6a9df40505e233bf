/*
 * Checks how the background manager turns layer descriptions in JSON into scrolling scenery.
 * Layers are stored under a name by load(), and setEnvironment() builds their nodes, with a first
 * segment, below the parallax node at the world's tag 0. Calls to update() then append segments as
 * the world moves left and remove decorations that have left the screen. The manager is a shared
 * instance that holds the stored layers, the current name and the visibility, so a name has to be
 * loaded before it can be made current. Scripted draws fix the random placement.
 */
#include "world/BackgroundManager.h"

#include "core/World.h"
#include "engine/world/StageFixture.h"
#include "support/AllocationCount.h"
#include "support/TempDir.h"
#include "world/BackgroundInstance.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/base/Log.h"
#include "pf/nodes/ParallaxNode.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/system/Random.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace vantelo_mzk;

namespace {

// A draw of lrand48() that gives the uniform number u.
long drawOf(double u)
{
    // lrand48() gives integers from 0 to 2^31 - 1, so u has to stay below 1. For example,
    // drawOf(0.25) is 536870912, and dividing that by 2^31 gives 0.25 again.
    return static_cast<long>(u * 2147483648.0);
}

class BackgroundManagerTest : public stagetest::StageFixture {
protected:
    BackgroundManager* backgrounds() const { return BackgroundManager::sharedManager(); }

    // Loads the layers under `name` and makes them current.
    void build(const std::string& name, const std::string& layers)
    {
        // load() has to come first: setEnvironment() ignores a name that has no layers, and also
        // one that is already current.
        backgrounds()->load(name, parse(layers));
        backgrounds()->setEnvironment(name);
    }

    pf::Node* layerNode(std::size_t index) const
    {
        // Null for an index past the last instance, and also for an instance that got no node
        // because its sheet could not be loaded.
        return index < backgrounds()->getInstances().size() ? backgrounds()->getInstances()[index]->getNode() : nullptr;
    }

    std::vector<float> childXs(std::size_t index) const
    {
        // A layer without a node gives an empty list, so a test that needs children asserts the
        // size before it reads them.
        std::vector<float> xs;
        if (pf::Node* node = layerNode(index))
            for (pf::Node* child : node->getChildren())
                xs.push_back(child->getPositionX());
        return xs;
    }

    // The camera at world x (negative as it advances); a frame places the layers.
    void scrollTo(float x)
    {
        // At scale 1 an x of -250 brings world x 250 to the left edge of the screen. The height is
        // kept.
        world->setPosition(pf::Point(x, world->getPositionY()));
        pf::test::step(kStep);
    }
};

} // namespace

TEST_F(BackgroundManagerTest, LoadReadsTheFourTypesAndLeavesOutDamagedLayers)
{
    // Ten entries, four kept. The fill layer needs no size and its elements are dropped, an
    // element without a sprite is dropped too, and the unknown type "sideways" becomes absolute.
    // Entries 4 to 9 fall out: a size of zero, a negative size, no size, no type, no texture, and
    // a string in place of an object.
    backgrounds()->load("test", parse(R"([
        {"type": "fill", "texture": "sky.plist", "permanent": true, "size": 0, "elements": [{"sprite": "x.png"}]},
        {"type": "random", "parallax": 0.1, "size": 480, "texture": "a.plist",
         "elements": [{"sprite": "cloud-1.png", "frequence": 0.8, "x": 1, "y": 2, "x2": 3, "y2": 4}, {"x": 9}]},
        {"type": "relative", "parallax": 0.3, "size": 1.5, "texture": "a.plist"},
        {"type": "sideways", "size": 100, "texture": "a.plist"},
        {"type": "absolute", "size": 0, "texture": "a.plist"},
        {"type": "random", "size": -20, "texture": "a.plist"},
        {"type": "absolute", "texture": "a.plist"},
        {"parallax": 1, "size": 100, "texture": "a.plist"},
        {"type": "absolute", "size": 100},
        "layer"])"));
    const std::list<Background>* layers = backgrounds()->getBackgrounds("test");
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->size(), 4u);
    const struct {
        int type;
        int index;
        float parallax;
        float size;
        bool permanent;
        std::size_t elements;
    } cases[] = {{Background::kTypeFill, 0, 0.0f, 0.0f, true, 0},
                 {Background::kTypeRandom, 1, 0.1f, 480.0f, false, 1},
                 {Background::kTypeRelative, 2, 0.3f, 1.5f, false, 0},
                 {Background::kTypeAbsolute, 3, 0.0f, 100.0f, false, 0}};
    // The layers are in a std::list, so an iterator moves along beside the cases. The size
    // asserted above keeps it from running past the end.
    auto layer = layers->begin();
    for (const auto& c : cases) {
        EXPECT_EQ(layer->type, c.type) << c.index;
        EXPECT_EQ(layer->index, c.index) << "the position in the file";
        EXPECT_FLOAT_EQ(layer->parallax, c.parallax) << c.index;
        EXPECT_FLOAT_EQ(layer->size, c.size) << c.index;
        EXPECT_EQ(layer->permanent, c.permanent) << c.index;
        EXPECT_EQ(layer->elements.size(), c.elements) << c.index;
        ++layer;
    }
    const BackgroundElement& cloud = std::next(layers->begin())->elements.front();
    EXPECT_EQ(cloud.sprite, "cloud-1.png");
    EXPECT_EQ((std::vector<float>{cloud.frequence, cloud.x, cloud.y, cloud.x2, cloud.y2}),
              (std::vector<float>{0.8f, 1, 2, 3, 4}));
    EXPECT_TRUE(pf::LogCapture::engineContains("background layer 4 of test has a size of 0, skipped"));
    EXPECT_TRUE(pf::LogCapture::engineContains("background layer 5 of test has a size of -20, skipped"));
    EXPECT_TRUE(pf::LogCapture::engineContains("background layer 8 of test without a type or a texture skipped"));

    // An object where an array is expected leaves the four layers already stored under the name as
    // they were.
    backgrounds()->load("test", parse(R"({"type": "fill"})"));
    EXPECT_EQ(backgrounds()->getBackgrounds("test")->size(), 4u);
}

TEST_F(BackgroundManagerTest, LayersThatAdvanceLessThanAPointAreRefused)
{
    // Such a layer would add a decoration every tick at the same place.
    backgrounds()->load("tiny", parse(R"([
        {"type": "random", "size": 1e-30, "texture": "a.plist"},
        {"type": "absolute", "size": 0.5, "texture": "a.plist"},
        {"type": "relative", "size": 1e-30, "texture": "a.plist"},
        {"type": "absolute", "size": 1, "texture": "a.plist"},
        {"type": "relative", "size": 0.25, "texture": "a.plist"}])"));
    const std::list<Background>* layers = backgrounds()->getBackgrounds("tiny");
    ASSERT_NE(layers, nullptr);
    std::vector<int> kept;
    for (const Background& layer : *layers)
        kept.push_back(layer.index);
    // Relative sizes count window widths, so 0.25 x 480 makes 120 points and layer 4 stays, while
    // the absolute 0.5 is only half a point. Exactly one point, as in layer 3, is enough. The
    // indexes still count the refused layers.
    EXPECT_EQ(kept, (std::vector<int>{3, 4}));
    EXPECT_TRUE(pf::LogCapture::engineContains("background layer 0 of tiny has a size of 1e-30, skipped"));
    EXPECT_TRUE(pf::LogCapture::engineContains("background layer 1 of tiny has a size of 0.5, skipped"));
    EXPECT_TRUE(pf::LogCapture::engineContains("background layer 2 of tiny has a size of 1e-30, skipped"));
}

TEST_F(BackgroundManagerTest, BeachLayersBuildUnderTheWorldLayers)
{
    game->setScale(2.0f);
    pf::sys::srand48(3);
    // The expectations below describe the layers of the game's own beach file, so a change to that
    // content has to be followed here. The seed above makes its random layer come out the same in
    // each run.
    backgrounds()->load("beach",
                        parse(readText(bimtest::sourceDir() + "/content/data/environments/beach/background.json")));
    backgrounds()->setEnvironment("beach");
    EXPECT_EQ(backgrounds()->getEnvironment(), "beach");

    auto* parallax = dynamic_cast<pf::ParallaxNode*>(world->getChildByTag(0));
    ASSERT_NE(parallax, nullptr);
    EXPECT_EQ(parallax->getZOrder(), 0);
    EXPECT_EQ(parallax->getParent(), world);
    ASSERT_EQ(parallax->entries().size(), 4u);
    const float ratios[] = {0.0f, 0.1f, 0.3f, 0.6f};
    for (std::size_t i = 0; i < 4; ++i) {
        const pf::ParallaxNode::Entry& entry = parallax->entries()[i];
        EXPECT_EQ(entry.child, layerNode(i));
        EXPECT_EQ(entry.child->getZOrder(), static_cast<int>(i));
        EXPECT_EQ(entry.ratio, pf::Point(ratios[i], ratios[i]));
        EXPECT_EQ(entry.offset, pf::Point(0, 0));
        EXPECT_FLOAT_EQ(entry.child->getScale(), 2.0f);
        // The user data leads from a node back to the instance that the manager keeps for it.
        EXPECT_EQ(entry.child->getUserData(), backgrounds()->getInstances()[i].get());
    }

    // The fill layer: the bottom window-high band of the 64 x 640 sky, repeated sideways.
    auto* sky = dynamic_cast<pf::Sprite*>(layerNode(0));
    ASSERT_NE(sky, nullptr);
    // The band starts at 640 - 320 = 320, measured from the top of the texture. It is 480 wide on
    // a texture of 64, which shows 7.5 copies side by side and works only with the horizontal
    // repeat checked below.
    EXPECT_EQ(sky->getTextureRect(), pf::Rect(0, 320, 480, 320));
    EXPECT_EQ(sky->getAnchorPoint(), pf::Point(0, 0));
    EXPECT_EQ(sky->getTexture()->getTexParameters().wrapS, pf::kTexRepeat);
    EXPECT_EQ(sky->getTexture()->getTexParameters().wrapT, pf::kTexClampToEdge);
    EXPECT_EQ(sky->getChildrenCount(), 0u);
    for (std::size_t i = 1; i < 4; ++i) {
        auto* batch = dynamic_cast<pf::SpriteBatchNode*>(layerNode(i));
        ASSERT_NE(batch, nullptr) << i;
        EXPECT_EQ(batch->getTag(), static_cast<int>(i));
    }
    // Fill: one window width; random and absolute: their size; relative: size window widths.
    const float totals[] = {480.0f, 480.0f, 480.0f, 256.0f};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(backgrounds()->getInstances()[i]->total, totals[i]) << i;
    // The hills layer places "hill-1.png" in every segment, centred.
    ASSERT_FALSE(layerNode(2)->getChildren().empty());
    pf::Node* hill = layerNode(2)->getChildren().front();
    EXPECT_EQ(hill->getAnchorPoint(), pf::Point(0.5f, 0.5f));
    // The window over scale 2 is 240 x 160 points, which puts the hill at (60, 48).
    EXPECT_EQ(hill->getPosition(), pf::Point(0.25f * 240.0f, 0.3f * 160.0f)) << "fractions of the window over s";
}

TEST_F(BackgroundManagerTest, RandomElementsTakeOneDrawThenTwoWhenPlaced)
{
    // Per element: the chance, then x and y only when placed.
    pf::test::Rng::scriptLrand48({drawOf(0.25), drawOf(0.5), drawOf(0.25), drawOf(0.0), drawOf(0.75), drawOf(0.5),
                                  drawOf(0.5), drawOf(0.0), drawOf(0.5), drawOf(0.75), drawOf(0.75), drawOf(0.99)});
    // build() already lays the first segment, which takes the first six draws. The later segments
    // are added by hand, so that each can be checked against its own draws.
    build("test", R"([{"type": "random", "parallax": 1, "size": 200, "texture": "bg_beach.plist", "elements": [
        {"sprite": "cloud-1.png", "frequence": 0.5, "x": 10, "y": 20, "x2": 110, "y2": 60},
        {"sprite": "rock.png", "frequence": 0, "x": 5, "y": 7, "x2": 5, "y2": 7}]}])");
    // Segment 1: the cloud at (10 + 0.5 x 100, 20 + 0.25 x 40); the rock (chance 0, draw 0) placed, two draws taken.
    ASSERT_EQ(childXs(0).size(), 2u);
    EXPECT_EQ(layerNode(0)->getChildren()[0]->getPosition(), pf::Point(60, 30));
    EXPECT_EQ(layerNode(0)->getChildren()[1]->getPosition(), pf::Point(5, 7)) << "x2 = x and y2 = y: exactly there";
    EXPECT_EQ(layerNode(0)->getChildren()[0]->getAnchorPoint(), pf::Point(0, 0));

    // An element is placed when its draw is not above its chance. That is why the rock with chance
    // 0 appeared on a draw of 0, and why the cloud appears next on a draw equal to its chance.
    backgrounds()->addRandomBackground(backgrounds()->getInstances()[0].get());
    // Segment 2 from 200: the cloud (draw 0.5, chance 0.5) at (200 + 10 + 0, 20 + 0.5 x 40); no rock.
    ASSERT_EQ(childXs(0).size(), 3u);
    EXPECT_EQ(layerNode(0)->getChildren()[2]->getPosition(), pf::Point(210, 40));
    backgrounds()->addRandomBackground(backgrounds()->getInstances()[0].get());
    // Segment 3: neither.
    EXPECT_EQ(childXs(0).size(), 3u);
    // Twelve draws in all: six for the first segment, four for the second (three for the cloud,
    // one for the rock) and two for the third. A leftover would mean that an element took too few.
    EXPECT_EQ(pf::test::Rng::pending(), 0u);
    // The third segment placed nothing, yet it still advanced the layer by its 200 points.
    EXPECT_FLOAT_EQ(backgrounds()->getInstances()[0]->total, 600.0f);
}

TEST_F(BackgroundManagerTest, AbsoluteAndRelativeSegmentsFollowTheirOrigins)
{
    game->setScale(2.0f);
    build("test", R"([
        {"type": "absolute", "parallax": 0.5, "size": 150, "texture": "bg_beach.plist",
         "elements": [{"sprite": "palm.png", "frequence": 1, "x": 40, "y": 48}]},
        {"type": "relative", "parallax": 0.2, "size": 0.5, "texture": "bg_beach.plist",
         "elements": [{"sprite": "hill-2.png", "frequence": 1, "x": 0.5, "y": 0.25}]}])");
    BackgroundInstance* absolute = backgrounds()->getInstances()[0].get();
    BackgroundInstance* relative = backgrounds()->getInstances()[1].get();
    backgrounds()->addAbsoluteBackground(absolute);
    backgrounds()->addRelativeBackground(relative);
    // The second absolute segment starts at 150, so its palm stands at 150 + 40 = 190. The scale
    // of 2 plays no part in absolute places.
    EXPECT_EQ(childXs(0), (std::vector<float>{40.0f, 190.0f}));
    EXPECT_EQ(layerNode(0)->getChildren()[1]->getPositionY(), 48.0f);
    // Relative: W = 480 / 2, H = 320 / 2; segments of 0.5 window widths (unscaled: 240).
    EXPECT_EQ(childXs(1), (std::vector<float>{120.0f, 360.0f}));
    EXPECT_EQ(layerNode(1)->getChildren()[0]->getPositionY(), 40.0f);
    EXPECT_FLOAT_EQ(absolute->total, 300.0f);
    EXPECT_FLOAT_EQ(relative->total, 480.0f);
}

TEST_F(BackgroundManagerTest, ScrollingAddsOneSegmentPerTickAndDropsWhatLeftTheScreen)
{
    build("test", R"([
        {"type": "fill", "parallax": 0, "texture": "bg_beach_sky.plist"},
        {"type": "absolute", "parallax": 1, "size": 100, "texture": "bg_beach.plist",
         "elements": [{"sprite": "rock.png", "frequence": 1, "x": 0, "y": 48}]}])");
    BackgroundInstance* fill = backgrounds()->getInstances()[0].get();
    BackgroundInstance* rocks = backgrounds()->getInstances()[1].get();

    backgrounds()->update(kStep);
    // Still: the rocks fill the window one segment per tick.
    EXPECT_EQ(childXs(1), (std::vector<float>{0.0f, 100.0f}));
    // Three of these ten calls add a rock, at 200, 300 and 400. The total is then 500, past the
    // window's 480, and the remaining calls have nothing to add.
    for (int i = 0; i < 10; ++i)
        backgrounds()->update(kStep);
    EXPECT_EQ(childXs(1), (std::vector<float>{0, 100, 200, 300, 400}));
    EXPECT_FLOAT_EQ(rocks->total, 500.0f);

    scrollTo(-250.0f);
    // The window now reaches from 250 to 730. Segments at 500, 600 and 700 bring the total to 800,
    // and the last rock to go ends at 216. There are more ticks than needed, to show that the
    // layer comes to rest.
    for (int i = 0; i < 20; ++i)
        backgrounds()->update(kStep);
    // Rocks of 16 points whose right side passed x 250 are gone; the window is filled to 730.
    EXPECT_EQ(childXs(1), (std::vector<float>{300, 400, 500, 600, 700}));
    EXPECT_FLOAT_EQ(rocks->total, 800.0f);
    EXPECT_FLOAT_EQ(fill->total, 480.0f) << "a fixed layer never needs a second strip";
    // The world stands at -250, and the strip's own 250 cancels that.
    EXPECT_EQ(layerNode(0)->getPositionX(), 250.0f) << "ratio 0 holds the strip on screen";
}

TEST_F(BackgroundManagerTest, HidingSparesThePermanentLayersAndASwitchShowsThemAgain)
{
    const char* layers = R"([
        {"type": "fill", "texture": "bg_beach_sky.plist", "permanent": true},
        {"type": "absolute", "size": 100, "texture": "bg_beach.plist"}])";
    backgrounds()->load("beach", parse(layers));
    backgrounds()->load("forest", parse(layers));
    backgrounds()->setEnvironment("beach");
    backgrounds()->showBackgrounds(false);
    EXPECT_TRUE(layerNode(0)->isVisible());
    EXPECT_FALSE(layerNode(1)->isVisible());

    // The same name, or one without layers (the clouds), changes nothing.
    pf::Node* before = layerNode(1);
    backgrounds()->setEnvironment("beach");
    backgrounds()->setEnvironment("clouds");
    EXPECT_EQ(backgrounds()->getEnvironment(), "beach");
    EXPECT_EQ(layerNode(1), before);
    // The refused switches also leave the layers hidden, since only a switch that takes effect
    // clears.
    EXPECT_FALSE(backgrounds()->getVisible());

    // Switching clears, and clearing shows again.
    backgrounds()->setEnvironment("forest");
    EXPECT_EQ(backgrounds()->getEnvironment(), "forest");
    EXPECT_TRUE(layerNode(1)->isVisible());
    // Two children rather than four: the beach nodes were removed before those of the forest were
    // added.
    EXPECT_EQ(world->getChildByTag(0)->getChildrenCount(), 2u);

    // Hidden once more, so that the visibility found afterwards can only come from clear().
    backgrounds()->showBackgrounds(false);
    backgrounds()->clear();
    EXPECT_TRUE(backgrounds()->getVisible());
}

TEST_F(BackgroundManagerTest, ClearDropsTheSheetsAndANewWorldStartsOver)
{
    build("beach", R"([{"type": "absolute", "size": 100, "texture": "bg_beach.plist",
                        "elements": [{"sprite": "palm.png", "frequence": 1}]}])");
    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
    ASSERT_TRUE(frames->isSheetLoaded("bg_beach.plist"));
    // The key is read while the sheet is loaded, so that the texture can still be looked for once
    // clear() has dropped the sheet.
    const std::string key = frames->textureKeyForSheet("bg_beach.plist");
    ASSERT_NE(pf::TextureCache::shared()->textureForKey(key), nullptr);

    backgrounds()->clear();
    EXPECT_FALSE(frames->isSheetLoaded("bg_beach.plist"));
    EXPECT_EQ(frames->spriteFrameByName("palm.png"), nullptr);
    EXPECT_EQ(pf::TextureCache::shared()->textureForKey(key), nullptr);
    // The parallax node itself stays in the world; only its layers are gone.
    EXPECT_EQ(world->getChildByTag(0)->getChildrenCount(), 0u);
    EXPECT_EQ(backgrounds()->getEnvironment(), "");

    // clear() keeps the stored descriptions, so the name can be made current again without another
    // load().
    backgrounds()->setEnvironment("beach");
    ASSERT_EQ(backgrounds()->getInstances().size(), 1u);
    // Another world: its first update builds a parallax node there and forgets the old layers.
    auto* next = enginetest::TestWorld::createUnplaced();
    game->setWorld(next);
    // createUnplaced() leaves the caller with a reference of its own. It is given up here because
    // the game state holds the world from now on.
    next->release();
    backgrounds()->update(kStep);
    EXPECT_NE(next->getChildByTag(0), nullptr);
    EXPECT_TRUE(backgrounds()->getInstances().empty());
    // The name is forgotten too, so the environment has to be set again for the new world.
    EXPECT_EQ(backgrounds()->getEnvironment(), "");
}

// Tag 0 passes from one parallax node to another and then to a plain node. getNode() has to answer
// for the child that is there now, not for a pointer kept from an earlier call.
TEST_F(BackgroundManagerTest, TheParallaxNodeIsFoundAgainWhenTheWorldsTaggedChildChanges)
{
    pf::ParallaxNode* first = backgrounds()->getNode();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(backgrounds()->getNode(), first);
    // Another parallax node takes the tag: the kept one no longer answers.
    world->removeChild(first, true);
    pf::ParallaxNode* second = pf::ParallaxNode::create();
    world->addChild(second, 0, 0);
    EXPECT_EQ(backgrounds()->getNode(), second);
    // A node of another kind under the tag is no parallax node, every time it is asked.
    world->removeChild(second, true);
    world->addChild(pf::Node::create(), 0, 0);
    EXPECT_EQ(backgrounds()->getNode(), nullptr);
    EXPECT_EQ(backgrounds()->getNode(), nullptr);
}

TEST_F(BackgroundManagerTest, MissingSheetsAndFramesAreLoggedAndLeftOut)
{
    // The ghost's frame is missing, but its draws are taken all the same, so a missing frame does
    // not shift the random numbers of the elements after it.
    pf::test::Rng::scriptLrand48({drawOf(0.1), drawOf(0.5), drawOf(0.5), drawOf(0.1)});
    build("test", R"([
        {"type": "absolute", "size": 100, "texture": "no_such_sheet.plist", "elements": [{"sprite": "palm.png", "frequence": 1}]},
        {"type": "random", "size": 100, "texture": "bg_beach.plist", "elements": [
            {"sprite": "ghost.png", "frequence": 1, "x2": 50, "y2": 50},
            {"sprite": "rock.png", "frequence": 1}]}])");
    EXPECT_TRUE(pf::LogCapture::engineContains("background sheet no_such_sheet.plist can't be loaded"));
    EXPECT_TRUE(pf::LogCapture::engineContains("background sheet bg_beach.plist has no frame ghost.png"));
    // The failed layer keeps its instance, without a node, so the second layer is still found at
    // index 1.
    EXPECT_EQ(layerNode(0), nullptr);
    EXPECT_EQ(world->getChildByTag(0)->getChildrenCount(), 1u);
    // The ghost took its three draws; the rock got the fourth.
    ASSERT_EQ(childXs(1).size(), 1u);
    EXPECT_EQ(pf::test::Rng::pending(), 0u);
    // Runs over the instance that has no node; returning normally is the whole check.
    backgrounds()->update(kStep);
}

TEST_F(BackgroundManagerTest, DecorationsThatScrolledOffComeBackAsNewOnes)
{
    build("test", R"([
        {"type": "absolute", "parallax": 1, "size": 100, "texture": "bg_beach.plist",
         "elements": [{"sprite": "rock.png", "frequence": 1, "x": 0, "y": 48}]},
        {"type": "relative", "parallax": 1, "size": 0.25, "texture": "bg_beach.plist",
         "elements": [{"sprite": "hill-2.png", "frequence": 1, "x": 0.5, "y": 0.25}]}])");
    // Enough ticks to fill the window in both layers: the rocks advance by 100 points a segment,
    // the hills by 0.25 x 480 = 120.
    for (int i = 0; i < 10; ++i)
        backgrounds()->update(kStep);
    // These pointers are only compared later and not followed, since the sprites behind them leave
    // their layers.
    std::set<pf::Node*> first;
    for (std::size_t layer = 0; layer < 2; ++layer)
        for (pf::Node* child : layerNode(layer)->getChildren())
            first.insert(child);

    float x = 0.0f;
    // 120 steps of 8 points make 960, two window widths, so the decorations noted above have all
    // left the screen. A pointer found again in a layer is therefore a sprite put to use a second
    // time.
    for (int i = 0; i < 120; ++i) {
        x -= 8.0f;
        world->setPosition(pf::Point(x, world->getPositionY()));
        backgrounds()->update(kStep);
    }
    // Old sprites came back, each showing the frame, anchor and place of
    // the element it now stands for.
    pf::SpriteFrame* rock = pf::SpriteFrameCache::shared()->spriteFrameByName("rock.png");
    pf::SpriteFrame* hill = pf::SpriteFrameCache::shared()->spriteFrameByName("hill-2.png");
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(hill, nullptr);
    int reused = 0;
    // Absolute decorations hang by their corner and relative ones by their centre, so a sprite
    // that kept the settings of an earlier use in the other layer would fail here.
    const struct {
        std::size_t layer;
        pf::SpriteFrame* frame;
        pf::Point anchor;
    } layers[] = {{0, rock, pf::Point(0, 0)}, {1, hill, pf::Point(0.5f, 0.5f)}};
    for (const auto& c : layers) {
        ASSERT_FALSE(layerNode(c.layer)->getChildren().empty());
        for (pf::Node* child : layerNode(c.layer)->getChildren()) {
            auto* sprite = dynamic_cast<pf::Sprite*>(child);
            ASSERT_NE(sprite, nullptr);
            EXPECT_TRUE(sprite->isFrameDisplayed(c.frame)) << c.layer;
            EXPECT_EQ(sprite->getAnchorPoint(), c.anchor) << c.layer;
            // Compared with a new sprite of the same frame, because a reused one could still have
            // the size of its former frame.
            EXPECT_EQ(sprite->getContentSize(), pf::Sprite::createWithSpriteFrame(c.frame)->getContentSize())
                << c.layer;
            reused += first.count(child) ? 1 : 0;
        }
    }
    EXPECT_GT(reused, 0);
    // Still every segment's rock, on from where the scrolled-off ones were.
    const std::vector<float> rocks = childXs(0);
    for (std::size_t i = 1; i < rocks.size(); ++i)
        EXPECT_EQ(rocks[i] - rocks[i - 1], 100.0f);

    // The reuse checks have run by this point; only the allocation count is left out.
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    // Frames end with a drain: a few of them first, as a run has had.
    auto steadyScroll = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            x -= 8.0f;
            world->setPosition(pf::Point(x, world->getPositionY()));
            backgrounds()->update(kStep);
            pf::AutoreleasePool::shared().drain();
        }
    };
    steadyScroll(60);
    // 600 ticks of 8 points cover 4800 points, which is 48 rock segments and 40 hill segments.
    // None of them may allocate, so sprites and lists have to be reused throughout. The 60 ticks
    // before let the reuse settle.
    const long made = testsupport::allocationsDuring([&] { steadyScroll(600); });
    EXPECT_EQ(made, 0);
}

TEST_F(BackgroundManagerTest, DecorationsPlacedAfterTheFrameCacheChangesShowItsFrameAsItIsThen)
{
    build("test", R"([
        {"type": "absolute", "parallax": 1, "size": 100, "texture": "bg_beach.plist",
         "elements": [{"sprite": "rock.png", "frequence": 1, "x": 0, "y": 48}]}])");
    pf::SpriteFrameCache* cache = pf::SpriteFrameCache::shared();
    pf::SpriteFrame* rock = cache->spriteFrameByName("rock.png");
    ASSERT_NE(rock, nullptr);
    // New segments are appended, so the last child is the decoration placed most recently.
    auto lastShows = [&](pf::SpriteFrame* frame) {
        const auto& children = layerNode(0)->getChildren();
        return !children.empty() && static_cast<pf::Sprite*>(children.back())->isFrameDisplayed(frame);
    };
    backgrounds()->update(kStep);
    backgrounds()->update(kStep);
    EXPECT_TRUE(lastShows(rock));

    // Same texture, another rectangle: only a lookup made after the swap can show this frame. One
    // remembered from the build would still show the old rock.
    pf::SpriteFrame* replaced = pf::SpriteFrame::create(rock->getTexture(), pf::Rect(1, 2, 5, 7));
    cache->addSpriteFrame(replaced, "rock.png");
    backgrounds()->update(kStep);
    EXPECT_TRUE(lastShows(replaced));

    // Gone from the cache: segments still advance, with no decoration.
    cache->removeSpriteFrameByName("rock.png");
    const std::size_t before = layerNode(0)->getChildrenCount();
    const float total = backgrounds()->getInstances()[0]->total;
    // The build and three updates have brought the total to 400, still short of the 480 window, so
    // this tick has a segment to add.
    backgrounds()->update(kStep);
    EXPECT_EQ(layerNode(0)->getChildrenCount(), before);
    EXPECT_FLOAT_EQ(backgrounds()->getInstances()[0]->total, total + 100.0f);
}
