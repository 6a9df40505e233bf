#pragma once
// What a screen shows, read the way a layout is described: every visible node
// under a root with its kind, place, size, turn, colour, opacity, font and
// text. A node left out of the tree, or under a hidden parent, is not shown.

#include "pf/base/Geometry.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class Node;
}

namespace bimtest {

struct ShownNode {
    const pf::Node* node = nullptr;
    // "Sprite", "Label", "BitmapLabel", "ColourLayer", "Gradient", "Button",
    // "MenuItem", "Menu", "Scale9", "Batch", "Particles", "Progress",
    // "Layer", "Scene" or "Node".
    std::string kind;
    int depth = 0;             // 0 for the root
    pf::Point position;        // as set, in the parent's space
    pf::Point world;           // the position in the window's space
    pf::Size size;             // content size, before the scale
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;     // degrees
    int zOrder = 0;
    bool hasColour = false;    // nodes without colour keep white, 255
    pf::Color3B colour{255, 255, 255};
    unsigned char opacity = 255;
    std::string frame;         // a sprite's frame name
    std::string font;          // a label's font, a bitmap label's font file, a button's title font
    float fontSize = 0.0f;
    std::string text;          // a label's text, a button's current title
};

class ShownNodes {
public:
    // The root and everything visible under it, depth first in child order.
    explicit ShownNodes(pf::Node* root);

    // The entries that pass, in order.
    ShownNodes where(const std::function<bool(const ShownNode&)>& test) const;
    ShownNodes ofKind(const std::string& kind) const;
    ShownNodes withText(const std::string& text) const;
    ShownNodes withFrame(const std::string& frame) const;
    // Opacity above 0: what the eye can see of the visible ones.
    ShownNodes opaque() const;

    // Copies, so a filtered list may be a temporary.
    // The entry of that node, or none when it is not shown.
    std::optional<ShownNode> find(const pf::Node* node) const;
    bool shows(const pf::Node* node) const { return find(node).has_value(); }
    // The only entry; none when there are none or several.
    std::optional<ShownNode> one() const;

    const std::vector<ShownNode>& nodes() const { return m_nodes; }
    std::size_t size() const { return m_nodes.size(); }
    bool empty() const { return m_nodes.empty(); }
    const ShownNode& operator[](std::size_t i) const { return m_nodes[i]; }
    std::vector<std::string> texts() const;

    // One line per entry, indented by depth: what a failing check prints.
    std::string listing() const;

private:
    ShownNodes() = default;
    std::vector<ShownNode> m_nodes;
};

// One entry as a line: kind, frame or text, font, place, size, turn, colour.
std::string describe(const ShownNode& shown);
std::ostream& operator<<(std::ostream& out, const ShownNode& shown);
std::ostream& operator<<(std::ostream& out, const ShownNodes& shown);

} // namespace bimtest
