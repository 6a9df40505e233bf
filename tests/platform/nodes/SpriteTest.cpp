/*
 * Exercises sprites, batch nodes and render textures by reading back regions, sizes, names and
 * recorded draws. Named frames come from the shared frame cache, which SetUp fills from one sheet.
 * Sizes are in points, so a changed content scale factor changes what the same pixels read as. A
 * render texture notes the sprites visited between begin and end, and its notes pile up over
 * several recordings. The batch tests at the end need such a recording, because only then does a
 * batch walk its children.
 */
#include "pf/nodes/Sprite.h"

#include "NodesTestFixture.h"
#include "pf/base/Log.h"
#include "pf/nodes/RenderTexture.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/platform/SpriteFrame.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/Director.h"
#include "pf/test/Frame.h"

#include <functional>
#include <vector>

namespace {

using pf::Point;
using pf::Rect;
using pf::Size;
using pf::Sprite;

class SpriteTest : public NodesTest {
protected:
    void SetUp() override
    {
        NodesTest::SetUp();
        // A fatal failure here keeps the test body from running, so tests can use frame() with the
        // sheet's names without checking each time that the sheet is there.
        ASSERT_NE(pf::SpriteFrameCache::shared()->addSpriteFramesWithFile("anim.plist"), nullptr);
    }
    static pf::SpriteFrame* frame(const char* name) { return pf::SpriteFrameCache::shared()->spriteFrameByName(name); }
};

} // namespace

TEST_F(SpriteTest, FailedCreationsReturnNull)
{
    // The makers are stored as functions so that one loop covers all the factories. A failure has
    // to give null, not a sprite with nothing to show.
    const struct {
        const char* what;
        std::function<Sprite*()> make;
    } cases[] = {
        {"missing file", [] { return Sprite::create("missing.png"); }},
        {"missing file with rect", [] { return Sprite::create("missing.png", Rect(0, 0, 2, 2)); }},
        {"not an image", [] { return Sprite::create("digits.fnt"); }},
        {"missing frame", [] { return Sprite::createWithSpriteFrameName("nope.png"); }},
        {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }},
        {"null texture", [] { return Sprite::createWithTexture(nullptr); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.make(), nullptr) << c.what;
    // A frame name that is not found is logged too, with the name that was asked for.
    EXPECT_TRUE(pf::LogCapture::engineContains("nope.png"));
}

TEST_F(SpriteTest, FileSpriteTakesTheWholeImage)
{
    Sprite* sprite = Sprite::create("button.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 20, 10));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.5f));
    // The key is the resolved full path, not the bare name passed in. A sprite made from a file
    // has no frame name.
    EXPECT_EQ(sprite->getTextureKey(), pf::FileUtils::shared()->fullPathForFilename("button.png"));
    EXPECT_EQ(sprite->getFrameName(), "");

    // Another sprite's texture swaps in while the region stays.
    Sprite* other = Sprite::create("other.png");
    sprite->setTexture(other->getTexture());
    EXPECT_EQ(sprite->getTexture(), other->getTexture());
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));

    // An explicit region sets the content size as well: 6 by 3 here, whatever the texture
    // measures.
    Sprite* band = Sprite::createWithTexture(other->getTexture(), Rect(0, 1, 6, 3));
    EXPECT_EQ(band->getContentSize(), Size(6, 3));
    EXPECT_EQ(band->getTextureRect(), Rect(0, 1, 6, 3));
}

TEST_F(SpriteTest, FrameSwapsReadBack)
{
    Sprite* sprite = Sprite::createWithSpriteFrameName("hero-1.png");
    ASSERT_NE(sprite, nullptr);
    // The untrimmed size, not the packed rect.
    EXPECT_EQ(sprite->getContentSize(), Size(10, 12));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(sprite->getFrameName(), "hero-1.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(frame("hero-1.png")));

    sprite->setDisplayFrame(frame("icon.png"));
    EXPECT_EQ(sprite->getFrameName(), "icon.png");
    EXPECT_EQ(sprite->getContentSize(), Size(8, 16));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame("icon.png")));
    EXPECT_FALSE(sprite->isFrameDisplayed(frame("hero-1.png")));
    // While a named frame is showing, the cache's own object comes back, so the pointers can be
    // compared.
    EXPECT_EQ(sprite->displayFrame(), frame("icon.png"));

    EXPECT_TRUE(sprite->setDisplayFrameWithName("hero-3.png"));
    // A name that is not found returns false and leaves hero-3.png showing.
    EXPECT_FALSE(sprite->setDisplayFrameWithName("hero-9.png"));
    EXPECT_EQ(sprite->getFrameName(), "hero-3.png");

    // A hand-set region no longer shows a named frame; its made-up frame matches it.
    sprite->setTextureRect(Rect(1, 1, 4, 4));
    EXPECT_EQ(sprite->getFrameName(), "");
    EXPECT_FALSE(sprite->isFrameDisplayed(frame("hero-3.png")));
    EXPECT_TRUE(sprite->isFrameDisplayed(sprite->displayFrame()));
}

// Showing the frame shown already sets nothing, unless something moved the
// sprite off it since: then the frame's region, texture and size come back.
TEST_F(SpriteTest, TheSameFrameAgainPutsBackWhatChanged)
{
    struct Case {
        const char* what;
        std::function<void(Sprite*)> disturb;
    };
    pf::Texture2D* other = pf::TextureCache::shared()->addImage("button.png");
    ASSERT_NE(other, nullptr);
    // Each case but the first moves one thing away from the frame. The scale case does not touch
    // the sprite, but it halves the frame's measures in points, 10 by 12 becoming 5 by 6, so a
    // sprite that compared nothing but the frame itself would keep the old size.
    const std::vector<Case> cases = {
        {"nothing", [](Sprite*) {}},
        {"a hand-set region", [](Sprite* s) { s->setTextureRect(Rect(1, 1, 4, 4)); }},
        {"another size", [](Sprite* s) { s->setContentSize(Size(3, 3)); }},
        {"another texture", [other](Sprite* s) { s->setTexture(other); }},
        {"another scale factor", [](Sprite*) { pf::Director::shared()->setContentScaleFactor(2.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the sprite is made, so that in the scale case the factor differs between
        // creation and the second showing of the frame.
        pf::Director::shared()->setContentScaleFactor(1.0f);
        Sprite* sprite = Sprite::createWithSpriteFrameName("hero-1.png");
        ASSERT_NE(sprite, nullptr);
        c.disturb(sprite);
        pf::SpriteFrame* shown = frame("hero-1.png");
        sprite->setDisplayFrame(shown);
        EXPECT_TRUE(sprite->isFrameDisplayed(shown));
        // The expected values are read from the frame after the disturbance, so they follow the
        // scale factor now in force.
        EXPECT_EQ(sprite->getTextureRect(), shown->getRect());
        EXPECT_EQ(sprite->getContentSize(), shown->getOriginalSize());
        EXPECT_EQ(sprite->getOffsetPosition(), shown->getOffset());
        EXPECT_EQ(sprite->getFrameName(), "hero-1.png");
    }
}

TEST_F(SpriteTest, FrameSizesAreInPoints)
{
    pf::Director::shared()->setContentScaleFactor(2.0f);
    Sprite* sprite = Sprite::createWithSpriteFrameName("icon.png");
    ASSERT_NE(sprite, nullptr);
    // At factor 2 the frame of 8 by 16 pixels and the image of 20 by 10 pixels both read as half.
    EXPECT_EQ(sprite->getContentSize(), Size(4, 8));
    EXPECT_EQ(Sprite::create("button.png")->getContentSize(), Size(10, 5));
}

TEST_F(SpriteTest, BatchNodeKeepsCapacityAndOnlyWarnsOnForeignTextures)
{
    pf::Texture2D* sheet = frame("hero-1.png")->getTexture();
    pf::SpriteBatchNode* batch = pf::SpriteBatchNode::createWithTexture(sheet, 3);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 3u);
    EXPECT_EQ(batch->getTexture(), sheet);

    batch->addChild(Sprite::createWithSpriteFrameName("hero-2.png"), 1, 7);
    // This check has to stand before the foreign child goes in, whose warning it would otherwise
    // find.
    EXPECT_FALSE(pf::LogCapture::engineContains("another texture"));
    batch->addChild(Sprite::create("other.png"), 2);
    EXPECT_TRUE(pf::LogCapture::engineContains("another texture"));
    // The sprite with the foreign texture is kept in spite of the warning.
    EXPECT_EQ(batch->getChildrenCount(), 2u);
    EXPECT_NE(batch->getChildByTag(7), nullptr);
    batch->removeAllChildren();
    EXPECT_EQ(batch->getChildrenCount(), 0u);

    EXPECT_EQ(pf::SpriteBatchNode::create("missing.png", 5), nullptr);
    pf::SpriteBatchNode* fromFile = pf::SpriteBatchNode::create("anim.png", 350);
    ASSERT_NE(fromFile, nullptr);
    // The frames already brought this image in, so asking for the file gives the same texture
    // object, not a second copy.
    EXPECT_EQ(fromFile->getTexture(), sheet);
}

TEST_F(SpriteTest, RenderTargetRecordsSpritesVisitedBetweenBeginAndEnd)
{
    pf::RenderTexture* target = pf::RenderTexture::create(80, 23);
    ASSERT_NE(target, nullptr);
    pf::Texture2D* texture = target->getSprite()->getTexture();
    EXPECT_EQ(texture->getPixelsWide(), 80);
    EXPECT_EQ(texture->getPixelsHigh(), 23);
    // A width of 0 gives null, not an empty target.
    EXPECT_EQ(pf::RenderTexture::create(0, 23), nullptr);

    Sprite* piece = Sprite::create("button.png");
    // With the corner as anchor the recorded box starts at the position, (5, 0). The default
    // centre anchor would put it at (-5, -5).
    piece->setAnchorPoint(Point(0, 0));
    piece->setPosition(Point(5, 0));
    target->beginWithClear(255, 255, 255, 0);
    piece->visit();
    target->end();
    // A visit after end() must add nothing, which the count of 1 below shows.
    piece->visit();

    ASSERT_EQ(target->drawRecords().size(), 1u);
    EXPECT_EQ(target->drawRecords()[0].textureKey, piece->getTextureKey());
    EXPECT_EQ(target->drawRecords()[0].worldBox, Rect(5, 0, 20, 10));
    // The clear colour is kept as passed: 255 is not scaled down to 1.
    EXPECT_EQ(target->getClearColor(), pf::Color4F(255, 255, 255, 0));

    // Sprites held by plain nodes, whose walk is skipped otherwise, record too.
    pf::Node* holder = pf::Node::create();
    pf::Node* inner = pf::Node::create();
    holder->addChild(inner);
    inner->addChild(Sprite::create("button.png"));
    target->begin();
    holder->visit();
    target->end();
    holder->visit();
    // begin() keeps earlier records, so this is one from the first recording plus one from the
    // second.
    EXPECT_EQ(target->drawRecords().size(), 2u);

    // The texture outlives the target for whoever retained it.
    texture->retain();
    // The target has neither a retain nor a parent in this test, so the texture needs a reference
    // of its own before a frame runs.
    pf::test::step(0.0f);
    EXPECT_EQ(texture->getPixelsWide(), 80);
    texture->release();
}

TEST_F(SpriteTest, ABatchWalksItsSpritesOnlyWhileARenderTextureRecords)
{
    // Drawn by the batch, its sprites need no walk of their own headless,
    // but a render texture still records every one of them.
    pf::SpriteBatchNode* batch = pf::SpriteBatchNode::create("button.png");
    ASSERT_NE(batch, nullptr);
    // The first sprite spans x 0 to 20, so starting at 30 tells the second one's box apart.
    // Records come in the order the children were added.
    for (float x : {0.0f, 30.0f}) {
        Sprite* piece = Sprite::createWithTexture(batch->getTexture());
        piece->setAnchorPoint(Point(0, 0));
        piece->setPosition(Point(x, 0));
        batch->addChild(piece);
    }
    pf::RenderTexture* target = pf::RenderTexture::create(80, 23);
    ASSERT_NE(target, nullptr);
    // The target exists but is not recording yet, so this visit must leave it empty.
    batch->visit();
    EXPECT_TRUE(target->drawRecords().empty());
    target->begin();
    batch->visit();
    target->end();
    ASSERT_EQ(target->drawRecords().size(), 2u);
    EXPECT_EQ(target->drawRecords()[1].worldBox, Rect(30, 0, 20, 10));
    // The two records of the last recording are still there, so a count of 2 means that this one
    // added none.
    batch->setVisible(false);
    target->begin();
    batch->visit();
    target->end();
    EXPECT_EQ(target->drawRecords().size(), 2u) << "a hidden batch draws nothing";
}

namespace {

// Notes each draw of its own.
class DrawCounter : public pf::Node {
public:
    // The node keeps the caller's pointer, so the counter has to live for as long as the node may
    // draw. The node is autoreleased: a caller who wants it beyond the current frame gives it a
    // parent or a retain.
    static DrawCounter* make(int* draws)
    {
        auto* node = new DrawCounter();
        node->m_draws = draws;
        node->autorelease();
        return node;
    }
    void draw() override { ++*m_draws; }

private:
    int* m_draws = nullptr;
};

} // namespace

// With no render texture recording a batch walks none of its children, so
// what acts below it is not counted above it: a node beside the batch must
// keep being reached however nodes that act join and leave below the batch,
// and those below draw again once a render texture records.
TEST_F(SpriteTest, WhatActsBelowABatchNeitherDrawsNorCountsAboveIt)
{
    // The steps below share one tree, and each starts from the state the step before it left.
    int beside = 0, below = 0;
    pf::Node* top = pf::Node::create();
    scene->addChild(top);
    top->addChild(DrawCounter::make(&beside));
    pf::SpriteBatchNode* batch = pf::SpriteBatchNode::create("button.png");
    ASSERT_NE(batch, nullptr);
    pf::Node* holder = pf::Node::create();
    holder->addChild(DrawCounter::make(&below));
    batch->addChild(holder);
    top->addChild(batch);
    // Both counts are cleared first, so a result covers one visit of the whole scene. {1, 0} means
    // the node beside the batch was drawn once and nothing below the batch was.
    auto frame = [&] {
        beside = below = 0;
        scene->visit();
        return std::vector<int>{beside, below};
    };
    const std::vector<int> besideOnly = {1, 0};
    EXPECT_EQ(frame(), besideOnly) << "a holder that acts joined the batch before it joined";
    DrawCounter* late = DrawCounter::make(&below);
    holder->addChild(late);
    EXPECT_EQ(frame(), besideOnly) << "one more joined below the batch on the stage";
    // These leave while the batch is on the stage. If they were taken off top's count without ever
    // having been added to it, top would seem to hold nothing that acts, and beside would read 0.
    late->removeFromParent();
    holder->removeAllChildren();
    EXPECT_EQ(frame(), besideOnly) << "both left from below the batch";
    holder->addChild(DrawCounter::make(&below));
    // A reference is held over each move, since removal gives up the parent's and could otherwise
    // free the batch.
    batch->retain();
    batch->removeFromParent();
    EXPECT_EQ(frame(), besideOnly) << "the batch left with one below it";
    // The batch now sits next to top instead of under it, with one node that acts still below it.
    scene->addChild(batch);
    batch->release();
    EXPECT_EQ(frame(), besideOnly) << "the batch joined elsewhere";
    // Emptied first, so that the batch rejoins top with nothing acting below it and the next node
    // arrives only afterwards.
    holder->removeAllChildren();
    batch->retain();
    batch->removeFromParent();
    top->addChild(batch);
    batch->release();
    holder->addChild(DrawCounter::make(&below));
    EXPECT_EQ(frame(), besideOnly) << "one joined below the batch after it joined";
    batch->retain();
    batch->removeFromParent();
    EXPECT_EQ(frame(), besideOnly) << "the batch left with it";
    top->addChild(batch);
    batch->release();

    pf::RenderTexture* target = pf::RenderTexture::create(8, 8);
    ASSERT_NE(target, nullptr);
    target->begin();
    // One counter is below the batch by now, so a recorded visit draws it exactly once.
    EXPECT_EQ(frame(), (std::vector<int>{1, 1})) << "a recording walks below the batch";
    target->end();
    // With the recording over, the batch skips its children again.
    EXPECT_EQ(frame(), besideOnly);
}
