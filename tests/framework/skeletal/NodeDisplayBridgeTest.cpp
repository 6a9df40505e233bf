/*
 * Checks how the display bridge puts a slot's current display into a container and changes it
 * there. Each test gives the bridge a sprite cut from the sample atlas and then looks at the
 * sprite and its parent. Plain sprites lend their frame and anchor to the first one, while other
 * nodes take its place in the container. The atlas has to outlive the sprites made from its
 * frames, so it is let go only in TearDown.
 */
#include "support/SkeletalFixture.h"

#include "skeletal/display/NodeDisplayBridge.h"
#include "skeletal/factorys/NodeTextureAtlas.h"

#include "pf/nodes/Sprite.h"
#include "pf/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace skeletal;

namespace {

class DisplayBridge : public testing::Test {
protected:
    void SetUp() override
    {
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content/skeletons");
        atlas = new NodeTextureAtlas("sample");
        ASSERT_NE(atlas->addSpriteFramesFromFile("sample.plist"), nullptr);
        container = pf::Node::create();
        bridge = new NodeDisplayBridge();
    }
    void TearDown() override
    {
        bridge->release();
        atlas->dispose();
        atlas->release();
    }
    // The frame name must exist in the sample sheet; the anchor is set so that tests can tell
    // sprites apart by it.
    pf::Sprite* sprite(const char* frame, pf::Point anchor = pf::Point(0.5f, 0.5f))
    {
        pf::Sprite* s = pf::Sprite::createWithSpriteFrame(atlas->getTextureFrame(frame));
        s->setAnchorPoint(anchor);
        return s;
    }

    NodeTextureAtlas* atlas = nullptr;
    pf::Node* container = nullptr;
    NodeDisplayBridge* bridge = nullptr;
};

} // namespace

TEST_F(DisplayBridge, PlainSpritesSwapFramesOnTheBaseSprite)
{
    pf::Sprite* a = sprite("body.png", pf::Point(0.25f, 0.25f));
    pf::Sprite* b = sprite("shoe.png", pf::Point(0.75f, 0.5f));
    bridge->setDisplay(a);
    bridge->addDisplay(container, -1);
    bridge->setDisplay(b);
    // The first sprite stays the display and stays in the container; b only supplies frame and
    // anchor and never gets a parent.
    EXPECT_EQ(bridge->getDisplay(), a);
    EXPECT_EQ(a->getParent(), container);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(a->getFrameName(), "shoe.png");
    EXPECT_EQ(a->getAnchorPoint(), pf::Point(0.75f, 0.5f));
    // By now a carries b's frame and anchor, so going back works only if the bridge remembers what
    // a had at first.
    bridge->setDisplay(a);
    EXPECT_EQ(a->getFrameName(), "body.png");
    EXPECT_EQ(a->getAnchorPoint(), pf::Point(0.25f, 0.25f));
    EXPECT_EQ(container->getChildrenCount(), 1u);
}

TEST_F(DisplayBridge, NodesWithChildrenAreSwappedInPlace)
{
    pf::Sprite* a = sprite("body.png");
    bridge->setDisplay(a);
    bridge->addDisplay(container, -1);
    pf::Sprite* holder = pf::Sprite::create();
    // The child is what rules out a frame swap: copying a frame would lose it, so the whole node
    // has to move in.
    holder->addChild(sprite("wheel.png"));
    bridge->setDisplay(holder);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(holder->getParent(), container);
    // A node that is not a sprite cannot be shown, which leaves the bridge empty and invisible.
    bridge->setDisplay(pf::Node::create());
    EXPECT_EQ(bridge->getDisplay(), nullptr);
    EXPECT_FALSE(bridge->getVisible());
}

TEST_F(DisplayBridge, ColourBytesKeepTheirLowBits)
{
    pf::Sprite* a = sprite("body.png");
    bridge->setDisplay(a);
    // Each byte is 255 * multiplier + offset, cut to an integer: 127.5 gives 127. Above 255 only
    // the low byte stays, so 265 gives 265 - 256 = 9. Below 0 the result is 0: alpha 255 - 300 =
    // -45 and red 0 - 1 = -1 both end there.
    const struct {
        float aO, rO, aM, rM;
        unsigned char opacity, red;
    } cases[] = {
        {0, 0, 1, 1, 255, 255}, {0, 0, 0.5f, 1, 127, 255}, {0, 10, 1, 1, 255, 9}, {-300, -1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        bridge->updateColor(c.aO, c.rO, 0, 0, c.aM, c.rM, 1, 1);
        EXPECT_EQ(a->getOpacity(), c.opacity);
        EXPECT_EQ(a->getColor().r, c.red);
        EXPECT_EQ(a->getColor().g, 255);
    }
}

TEST_F(DisplayBridge, AddDisplayClampsTheIndexToTheChildCount)
{
    for (int i = 0; i < 3; ++i) container->addChild(pf::Node::create());
    pf::Sprite* a = sprite("body.png");
    bridge->setDisplay(a);
    bridge->addDisplay(container, 7);
    // Only three children exist, so index 7 is cut to 3.
    EXPECT_EQ(a->getZOrder(), 3);
    // Adding again with -1 moves the sprite to the end; the count of 4 shows that it is not added
    // twice.
    bridge->addDisplay(container, -1);
    EXPECT_EQ(container->getChildren().back(), a);
    EXPECT_EQ(container->getChildrenCount(), 4u);
    bridge->removeDisplay();
    EXPECT_EQ(container->getChildrenCount(), 3u);
}
