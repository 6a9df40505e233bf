#pragma once
// A solid rectangle of colour, its lower-left corner at its position. Its
// opacity is the colour's alpha.

#include "pf/scene/Layer.h"
#include "pf/scene/RGBAProtocol.h"
#include "pf/scene/RGBAState.h"

namespace pf {

class LayerColor : public Layer, public RGBAProtocol {
public:
    // Transparent black, window sized.
    static LayerColor* create();
    // Window sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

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

    std::string description() const override;

protected:
    void onChildAdded(Node* child) override;

private:
    RGBAState m_rgba;
};

} // namespace pf
