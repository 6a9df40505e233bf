/*
 * Builds a solid rectangle by splitting one RGBA value between the inherited colour and opacity
 * state and keeping the rectangle as the node's content size. Initialisation ends in the
 * initWithColor that takes a width and height; later resizing goes through setContentSize, so the
 * anchor offset and transform follow.
 */
#include "pf/scene/LayerColor.h"

#include "pf/scene/Director.h"

#include <cstdio>

namespace pf {

LayerColor* LayerColor::create()
{
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color)
{
    return createAutoreleasedWith<LayerColor>([&](LayerColor* layer) { return layer->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    return createAutoreleasedWith<LayerColor>(
        [&](LayerColor* layer) { return layer->initWithColor(color, width, height); });
}

bool LayerColor::init()
{
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    // Read once, here: the layer does not follow a later change of window size.
    Size win = Director::shared()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init()) return false;
    RGBAState& rgba = rgbaState();
    // Real and displayed values start equal; (255, 0, 0, 128) gives red at opacity 128.
    rgba.realColor = rgba.displayedColor = Color3B(color.r, color.g, color.b);
    rgba.realOpacity = rgba.displayedOpacity = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

std::string LayerColor::description() const
{
    char text[96];
    // The longest text, with an eleven-character tag and three-digit channels, is 63 characters,
    // so it fits.
    std::snprintf(text, sizeof text, "<LayerColor | Tag = %d | Color = (%d, %d, %d, %d)>", getTag(), getColor().r,
                  getColor().g, getColor().b, getOpacity());
    return text;
}

} // namespace pf
