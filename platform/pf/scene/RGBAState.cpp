/*
 * Multiplies a node's own opacity and colour by its parent's displayed ones and walks the result
 * down the tree. The recursion runs through each child's RGBAProtocol override and stops at a node
 * whose cascade flag is off.
 */
#include "pf/scene/RGBAState.h"

#include "pf/base/CachedCast.h"
#include "pf/scene/Node.h"
#include "pf/scene/RGBAProtocol.h"

namespace pf {

unsigned char RGBAState::parentDisplayedOpacity(const Node* node)
{
    auto* parent = cachedCast<const RGBAProtocol>(node ? node->getParent() : nullptr);
    // 255 is the neutral factor: x * 255 / 255 gives x back.
    return parent && parent->isCascadeOpacityEnabled() ? parent->getDisplayedOpacity() : 255;
}

Color3B RGBAState::parentDisplayedColor(const Node* node)
{
    auto* parent = cachedCast<const RGBAProtocol>(node ? node->getParent() : nullptr);
    return parent && parent->isCascadeColorEnabled() ? parent->getDisplayedColor() : Color3B(255, 255, 255);
}

void RGBAState::updateDisplayedOpacity(Node* node, unsigned char parentOpacity)
{
    // The product is an int, so it can't overflow before the division, which rounds down: 128
    // under 128 gives 16384 / 255 = 64.
    displayedOpacity = static_cast<unsigned char>(realOpacity * parentOpacity / 255);
    if (!cascadeOpacity) return;
    // Children that aren't RGBA are skipped, together with whatever lies below them.
    for (Node* child : node->getChildren())
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(child)) rgba->updateDisplayedOpacity(displayedOpacity);
}

void RGBAState::updateDisplayedColor(Node* node, const Color3B& parentColor)
{
    displayedColor.r = static_cast<unsigned char>(realColor.r * parentColor.r / 255);
    displayedColor.g = static_cast<unsigned char>(realColor.g * parentColor.g / 255);
    displayedColor.b = static_cast<unsigned char>(realColor.b * parentColor.b / 255);
    if (!cascadeColor) return;
    for (Node* child : node->getChildren())
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(child)) rgba->updateDisplayedColor(displayedColor);
}

void RGBAState::passDisplayedTo(Node* child) const
{
    auto* rgba = dynamic_cast<RGBAProtocol*>(child);
    if (!rgba) return;
    if (cascadeOpacity) rgba->updateDisplayedOpacity(displayedOpacity);
    if (cascadeColor) rgba->updateDisplayedColor(displayedColor);
}

} // namespace pf
