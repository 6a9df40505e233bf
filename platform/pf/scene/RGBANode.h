/*
 * Setters store the node's own value in one RGBAState, then recompute the displayed value from the
 * parent's, which the state pushes on to RGBA children while the matching cascade flag is set. A
 * parent reaches its children through the updateDisplayed overrides, which leave the child's own
 * value untouched, so a later change above can be recomputed without loss.
 */
#pragma once
// Gives a node class colour and opacity that cascade through the tree, so
// every RGBA kind (plain nodes, colour layers, menus, controls) shares one
// implementation whatever node it builds on.

#include "pf/scene/RGBAProtocol.h"
#include "pf/scene/RGBAState.h"

namespace pf {

class Node;

template <class Base> class RGBANode : public Base, public RGBAProtocol {
public:
    void setColor(const Color3B& color) override
    {
        // Stored first, because the update multiplies realColor by the parent's displayed colour.
        m_rgba.realColor = color;
        m_rgba.updateDisplayedColor(this, RGBAState::parentDisplayedColor(this));
    }
    const Color3B& getColor() const override { return m_rgba.realColor; }
    const Color3B& getDisplayedColor() const override { return m_rgba.displayedColor; }
    void setOpacity(unsigned char opacity) override
    {
        m_rgba.realOpacity = opacity;
        m_rgba.updateDisplayedOpacity(this, RGBAState::parentDisplayedOpacity(this));
    }
    unsigned char getOpacity() const override { return m_rgba.realOpacity; }
    unsigned char getDisplayedOpacity() const override { return m_rgba.displayedOpacity; }

    void setOpacityModifyRGB(bool value) override { m_rgba.opacityModifyRGB = value; }
    bool isOpacityModifyRGB() const override { return m_rgba.opacityModifyRGB; }

    // Stores the flag alone: children already present get this node's colour at its next colour
    // update.
    void setCascadeColorEnabled(bool enabled) override { m_rgba.cascadeColor = enabled; }
    bool isCascadeColorEnabled() const override { return m_rgba.cascadeColor; }
    void updateDisplayedColor(const Color3B& parentColor) override { m_rgba.updateDisplayedColor(this, parentColor); }

    void setCascadeOpacityEnabled(bool enabled) override { m_rgba.cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const override { return m_rgba.cascadeOpacity; }
    void updateDisplayedOpacity(unsigned char parentOpacity) override
    {
        m_rgba.updateDisplayedOpacity(this, parentOpacity);
    }

protected:
    RGBAState& rgbaState() { return m_rgba; }
    const RGBAState& rgbaState() const { return m_rgba; }

    void onChildAdded(Node* child) override
    {
        // The base class handles the child first; then the child takes on this node's displayed
        // values, for each cascade flag that is set.
        Base::onChildAdded(child);
        m_rgba.passDisplayedTo(child);
    }

private:
    RGBAState m_rgba;
};

} // namespace pf
