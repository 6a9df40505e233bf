#pragma once
// A node with colour and opacity (sprites, labels and menu items derive
// from it). Cascading is off by default.

#include "pf/scene/Node.h"
#include "pf/scene/RGBAProtocol.h"
#include "pf/scene/RGBAState.h"

namespace pf {

class NodeRGBA : public Node, public RGBAProtocol {
public:
    static NodeRGBA* create();

    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override { return m_rgba.realColor; }
    const Color3B& getDisplayedColor() const override { return m_rgba.displayedColor; }
    void setOpacity(unsigned char opacity) override;
    unsigned char getOpacity() const override { return m_rgba.realOpacity; }
    unsigned char getDisplayedOpacity() const override { return m_rgba.displayedOpacity; }

    void setOpacityModifyRGB(bool value) override { m_rgba.opacityModifyRGB = value; }
    bool isOpacityModifyRGB() const override { return m_rgba.opacityModifyRGB; }

    void setCascadeColorEnabled(bool enabled) override { m_rgba.cascadeColor = enabled; }
    bool isCascadeColorEnabled() const override { return m_rgba.cascadeColor; }
    void updateDisplayedColor(const Color3B& parentColor) override;

    void setCascadeOpacityEnabled(bool enabled) override { m_rgba.cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const override { return m_rgba.cascadeOpacity; }
    void updateDisplayedOpacity(unsigned char parentOpacity) override;

protected:
    void onChildAdded(Node* child) override;

private:
    RGBAState m_rgba;
};

} // namespace pf
