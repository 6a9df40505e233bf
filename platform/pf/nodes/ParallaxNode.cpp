/*
 * Repositions its children on each visit so that they scroll at their own ratio of this node's
 * movement. A list of entries runs beside the child list and holds each child's ratio and offset;
 * the add and remove overrides keep the two in step. Positions are computed from the node's world
 * position just before the base visit goes through the children.
 */
#include "pf/nodes/ParallaxNode.h"

#include "pf/base/Log.h"

#include <algorithm>

namespace pf {

ParallaxNode* ParallaxNode::create()
{
    return createAutoreleased<ParallaxNode>();
}

void ParallaxNode::addChild(Node* child, int zOrder, const Point& ratio, const Point& offset)
{
    if (!child) {
        log("pf: parallax addChild with a null child ignored");
        return;
    }
    if (child->getParent()) {
        log("pf: parallax addChild of a child that already has a parent ignored");
        return;
    }
    m_entries.push_back({child, ratio, offset});
    // The qualified call skips this class's own override, which would record a second entry with
    // ratio 1.
    Node::addChild(child, zOrder, child->getTag());
    // Placed at once, so the child's position is already right before the first visit.
    place(m_entries.back(), worldPosition());
}

void ParallaxNode::addChild(Node* child, int zOrder, int tag)
{
    // Ratio 1 cancels the movement term in place, so the child stays at the position it had when
    // added.
    if (child && !child->getParent()) m_entries.push_back({child, Point(1.0f, 1.0f), child->getPosition()});
    Node::addChild(child, zOrder, tag);
}

void ParallaxNode::removeChild(Node* child, bool cleanup)
{
    // Entries hold unretained pointers, so the entry goes before the base call, which may free the
    // child.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [child](const Entry& entry) { return entry.child == child; }),
                    m_entries.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    m_entries.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

Point ParallaxNode::worldPosition()
{
    Node* parent = getParent();
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}

void ParallaxNode::place(const Entry& entry, const Point& world)
{
    // The node's own movement already carries the child by world, hence ratio - 1. With ratio 0.5,
    // offset 10 and world 100 the child is set to 10 - 50 = -40 and appears at 60, which is 0.5 x
    // 100 + 10.
    entry.child->setPosition(
        Point(entry.offset.x + (entry.ratio.x - 1.0f) * world.x, entry.offset.y + (entry.ratio.y - 1.0f) * world.y));
}

void ParallaxNode::visit()
{
    if (!isVisible()) return;
    const Point world = worldPosition();
    for (const Entry& entry : m_entries)
        if (entry.child->getParent() == this) place(entry, world);
    Node::visit();
}

} // namespace pf
