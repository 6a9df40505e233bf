/*
 * Moves a parallax node through three frames, checks where children of ratio 0, 0.5 and 1 land on
 * screen, then reads and removes one of them between frames.
 */
#include "pf/nodes/ParallaxNode.h"

#include "NodesTestFixture.h"
#include "pf/test/Frame.h"

using pf::Node;
using pf::ParallaxNode;
using pf::Point;

using ParallaxNodeTest = NodesTest;

TEST_F(ParallaxNodeTest, ChildrenMoveByTheirRatioOfTheNodesScreenPosition)
{
    // The parent's offset of 10 shows that ratios apply to the node's screen position, not to its
    // own: -110 on the node counts as -100.
    Node* world = Node::create();
    world->setPosition(Point(10, 0));
    scene->addChild(world);
    ParallaxNode* parallax = ParallaxNode::create();
    world->addChild(parallax);

    Node* fixed = Node::create();
    Node* half = Node::create();
    Node* along = Node::create();
    parallax->addChild(fixed, 0, Point(0, 0), Point(5, 5));
    parallax->addChild(half, 1, Point(0.5f, 1), Point(0, 20));
    parallax->addChild(along, 2, Point(1, 1), Point(0, 0));
    ASSERT_EQ(parallax->entries().size(), 3u);
    EXPECT_EQ(parallax->entries()[1].ratio, Point(0.5f, 1));

    // Each expected point is the screen position times the ratio plus the offset, per axis. In the
    // last row half gets -180 * 0.5 + 0 = -90 and 40 * 1 + 20 = 60.
    const struct {
        Point parallaxPosition;
        Point fixed, half, along; // on screen
    } frames[] = {
        {Point(0, 0), Point(5, 5), Point(5, 20), Point(10, 0)},
        {Point(-110, 0), Point(5, 5), Point(-50, 20), Point(-100, 0)},
        {Point(-190, 40), Point(5, 5), Point(-90, 60), Point(-180, 40)},
    };
    for (const auto& f : frames) {
        parallax->setPosition(f.parallaxPosition);
        pf::test::step(1.0f / 60.0f);
        EXPECT_EQ(fixed->convertToWorldSpace(Point()), f.fixed);
        EXPECT_EQ(half->convertToWorldSpace(Point()), f.half);
        EXPECT_EQ(along->convertToWorldSpace(Point()), f.along);
    }

    // Placement happens in the visit pass, so a read before the next frame sees the last one.
    parallax->setPosition(Point(-300, 0));
    // The local x makes up for the parent's movement: -90 on screen less the parent's -180 gives
    // 90. Placed for the new -300 it would be 145.
    EXPECT_EQ(half->getPositionX(), -0.5f * (-190 + 10) + 0);
    parallax->removeChild(half, true);
    EXPECT_EQ(parallax->entries().size(), 2u);
}
