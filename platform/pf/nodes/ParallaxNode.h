#pragma once
// Moves each child by a ratio of the node's own on-screen movement: on every
// visit a child sits at offset + (ratio - 1) x A, A the node's position in
// world space, so on screen it is at ratio x A + offset. Ratio 0 stays fixed,
// 1 moves with the node.

#include "pf/scene/Node.h"

#include <vector>

namespace pf {

class ParallaxNode : public Node {
public:
    struct Entry {
        Node* child;
        Point ratio;
        Point offset;
    };

    static ParallaxNode* create();

    void addChild(Node* child, int zOrder, const Point& ratio, const Point& offset);
    // A child added without a ratio moves with the node, at its current position.
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit() override;

    const std::vector<Entry>& entries() const { return m_entries; }

private:
    void place(const Entry& entry, const Point& worldPosition);
    Point worldPosition();

    std::vector<Entry> m_entries;
};

} // namespace pf
