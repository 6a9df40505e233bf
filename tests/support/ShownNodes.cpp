/*
 * Takes a snapshot of the visible part of a node tree so that tests can ask what is on screen. The
 * constructor walks down from the root and stores one record per node; the filters return new
 * snapshots and can be chained, while the lookups and the text listing read the stored records.
 * Values changed on the nodes afterwards do not show, so a test takes a new snapshot after each
 * step it wants to check.
 */
#include "support/ShownNodes.h"

#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItem.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/ProgressTimer.h"
#include "pf/nodes/Scale9Sprite.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/LayerGradient.h"
#include "pf/scene/Node.h"
#include "pf/scene/RGBAProtocol.h"
#include "pf/scene/Scene.h"

#include <cstdio>
#include <ostream>

namespace bimtest {

namespace {

// The first match wins, so a subclass has to be tested before its base class; below it, the
// subclass would be reported under the base's name.
std::string kindOf(pf::Node* node)
{
    if (dynamic_cast<pf::LabelTTF*>(node)) return "Label";
    if (dynamic_cast<pf::LabelBMFont*>(node)) return "BitmapLabel";
    if (dynamic_cast<pf::Sprite*>(node)) return "Sprite";
    if (dynamic_cast<pf::Scale9Sprite*>(node)) return "Scale9";
    if (dynamic_cast<pf::LayerGradient*>(node)) return "Gradient";
    if (dynamic_cast<pf::LayerColor*>(node)) return "ColourLayer";
    if (dynamic_cast<pf::ControlButton*>(node)) return "Button";
    if (dynamic_cast<pf::MenuItem*>(node)) return "MenuItem";
    if (dynamic_cast<pf::Menu*>(node)) return "Menu";
    if (dynamic_cast<pf::SpriteBatchNode*>(node)) return "Batch";
    if (dynamic_cast<pf::ParticleSystem*>(node)) return "Particles";
    if (dynamic_cast<pf::ProgressTimer*>(node)) return "Progress";
    if (dynamic_cast<pf::Scene*>(node)) return "Scene";
    if (dynamic_cast<pf::Layer*>(node)) return "Layer";
    return "Node";
}

ShownNode read(pf::Node* node, int depth)
{
    ShownNode shown;
    shown.node = node;
    shown.kind = kindOf(node);
    shown.depth = depth;
    shown.position = node->getPosition();
    // A position is relative to the parent, so the parent converts it; a root without one has its
    // position taken as it is.
    shown.world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    shown.size = node->getContentSize();
    shown.scaleX = node->getScaleX();
    shown.scaleY = node->getScaleY();
    shown.rotation = node->getRotation();
    shown.zOrder = node->getZOrder();
    // Other nodes keep ShownNode's initial colour and opacity, and opaque() tests that initial
    // opacity for them.
    if (auto* rgba = dynamic_cast<pf::RGBAProtocol*>(node)) {
        shown.hasColour = true;
        shown.colour = rgba->getColor();
        shown.opacity = rgba->getOpacity();
    }
    // Kept apart from the chain below, so a node that is both a sprite and a label gets its frame
    // and its text.
    if (auto* sprite = dynamic_cast<pf::Sprite*>(node)) shown.frame = sprite->getFrameName();
    if (auto* label = dynamic_cast<pf::LabelTTF*>(node)) {
        shown.font = label->getFontName();
        shown.fontSize = label->getFontSize();
        shown.text = label->getString();
    } else if (auto* bitmap = dynamic_cast<pf::LabelBMFont*>(node)) {
        shown.font = bitmap->getFntFile();
        shown.text = bitmap->getString();
    } else if (auto* button = dynamic_cast<pf::ControlButton*>(node)) {
        shown.text = button->getCurrentTitle();
        shown.font = button->getTitleTTFForState(button->getState());
        shown.fontSize = button->getTitleTTFSizeForState(button->getState());
    }
    return shown;
}

void collect(pf::Node* node, int depth, std::vector<ShownNode>& into)
{
    // A hidden node hides its whole subtree, visible children included.
    if (!node->isVisible()) return;
    // A parent is stored before its children, which lets listing() show the tree by indentation
    // alone.
    into.push_back(read(node, depth));
    for (pf::Node* child : node->getChildren())
        collect(child, depth + 1, into);
}

std::string number(float value)
{
    char text[32];
    // The format drops trailing zeros and keeps six significant digits: 480.0 gives 480 and 0.5
    // gives 0.5.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace

ShownNodes::ShownNodes(pf::Node* root)
{
    if (root) collect(root, 0, m_nodes);
}

// Order and depth are kept, so a filtered listing still has the indentation of the full tree.
ShownNodes ShownNodes::where(const std::function<bool(const ShownNode&)>& test) const
{
    ShownNodes kept;
    for (const ShownNode& shown : m_nodes)
        if (test(shown)) kept.m_nodes.push_back(shown);
    return kept;
}

ShownNodes ShownNodes::ofKind(const std::string& kind) const
{
    return where([&kind](const ShownNode& shown) { return shown.kind == kind; });
}

ShownNodes ShownNodes::withText(const std::string& text) const
{
    return where([&text](const ShownNode& shown) { return shown.text == text; });
}

ShownNodes ShownNodes::withFrame(const std::string& frame) const
{
    return where([&frame](const ShownNode& shown) { return shown.frame == frame; });
}

ShownNodes ShownNodes::opaque() const
{
    return where([](const ShownNode& shown) { return shown.opacity > 0; });
}

std::optional<ShownNode> ShownNodes::find(const pf::Node* node) const
{
    for (const ShownNode& shown : m_nodes)
        if (shown.node == node) return shown;
    return std::nullopt;
}

std::optional<ShownNode> ShownNodes::one() const
{
    // None and several both give nothing, so a test that expects one match also notices a
    // duplicate.
    if (m_nodes.size() != 1) return std::nullopt;
    return m_nodes.front();
}

std::vector<std::string> ShownNodes::texts() const
{
    std::vector<std::string> texts;
    for (const ShownNode& shown : m_nodes)
        if (!shown.text.empty()) texts.push_back(shown.text);
    return texts;
}

std::string ShownNodes::listing() const
{
    std::string lines;
    for (const ShownNode& shown : m_nodes)
        lines += std::string(static_cast<std::size_t>(shown.depth) * 2, ' ') + describe(shown) + "\n";
    return lines;
}

// Values at their usual setting are left out: scale 1, no rotation, z 0, white, opacity 255. Equal
// scales print once, so 2 and 2 give "scale 2" while 2 and 1 give "scale 2 x 1".
std::string describe(const ShownNode& shown)
{
    std::string line = shown.kind;
    if (!shown.frame.empty()) line += " " + shown.frame;
    // A Label prints its quotes even when empty, so the missing text can be seen.
    if (!shown.text.empty() || shown.kind == "Label") line += " \"" + shown.text + "\"";
    if (!shown.font.empty()) line += " " + shown.font + " " + number(shown.fontSize);
    line += " at (" + number(shown.position.x) + ", " + number(shown.position.y) + ")";
    line += " size " + number(shown.size.width) + " x " + number(shown.size.height);
    if (shown.scaleX != 1.0f || shown.scaleY != 1.0f)
        line += " scale " + number(shown.scaleX) + (shown.scaleX == shown.scaleY ? "" : " x " + number(shown.scaleY));
    if (shown.rotation != 0.0f) line += " turned " + number(shown.rotation);
    if (shown.zOrder != 0) line += " z " + std::to_string(shown.zOrder);
    if (shown.hasColour) {
        const pf::Color3B& c = shown.colour;
        if (c.r != 255 || c.g != 255 || c.b != 255)
            line += " colour (" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
        if (shown.opacity != 255) line += " opacity " + std::to_string(shown.opacity);
    }
    return line;
}

std::ostream& operator<<(std::ostream& out, const ShownNode& shown)
{
    return out << describe(shown);
}

std::ostream& operator<<(std::ostream& out, const ShownNodes& shown)
{
    // Starts on a new line so that the first row lines up with the rest in a failure message.
    return out << "\n" << shown.listing();
}

} // namespace bimtest
