#pragma once
// Colour and opacity of a node. With cascading on, a node's displayed
// opacity (colour) is its own times its parent's displayed one / 255, and it
// passes the result on to its RGBA children. Fade and tint actions reach
// their target through this interface.

#include "pf/base/Geometry.h"

namespace pf {

class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;

    virtual void setColor(const Color3B& color) = 0;
    virtual const Color3B& getColor() const = 0;
    virtual const Color3B& getDisplayedColor() const = 0;
    virtual void setOpacity(unsigned char opacity) = 0;
    virtual unsigned char getOpacity() const = 0;
    virtual unsigned char getDisplayedOpacity() const = 0;

    // Drawables that premultiply alpha; nothing is drawn here, so only recorded.
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() const = 0;

    virtual void setCascadeColorEnabled(bool enabled) = 0;
    virtual bool isCascadeColorEnabled() const = 0;
    virtual void updateDisplayedColor(const Color3B& parentColor) = 0;

    virtual void setCascadeOpacityEnabled(bool enabled) = 0;
    virtual bool isCascadeOpacityEnabled() const = 0;
    virtual void updateDisplayedOpacity(unsigned char parentOpacity) = 0;
};

} // namespace pf
