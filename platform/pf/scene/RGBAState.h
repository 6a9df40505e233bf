#pragma once
// The colour and opacity values behind an RGBA node, and how they cascade
// through the tree. Kept by RGBANode for every RGBA node kind.

#include "pf/base/Geometry.h"

namespace pf {

class Node;

class RGBAState {
public:
    Color3B realColor;
    Color3B displayedColor;
    unsigned char realOpacity = 255;
    unsigned char displayedOpacity = 255;
    bool cascadeColor = false;
    bool cascadeOpacity = false;
    bool opacityModifyRGB = false;

    // The displayed values of the node's parent when that parent cascades, else white/opaque.
    static unsigned char parentDisplayedOpacity(const Node* node);
    static Color3B parentDisplayedColor(const Node* node);

    // Recomputes the displayed values from the parent's and passes them to
    // the node's RGBA children when cascading.
    void updateDisplayedOpacity(Node* node, unsigned char parentOpacity);
    void updateDisplayedColor(Node* node, const Color3B& parentColor);
    // A child joining a cascading node takes on its displayed values.
    void passDisplayedTo(Node* child) const;
};

} // namespace pf
