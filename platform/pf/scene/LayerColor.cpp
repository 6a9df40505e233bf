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
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init()
{
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size win = Director::shared()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init()) return false;
    m_rgba.realColor = m_rgba.displayedColor = Color3B(color.r, color.g, color.b);
    m_rgba.realOpacity = m_rgba.displayedOpacity = color.a;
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

void LayerColor::setColor(const Color3B& color)
{
    m_rgba.realColor = color;
    m_rgba.updateDisplayedColor(this, RGBAState::parentDisplayedColor(this));
}

void LayerColor::setOpacity(unsigned char opacity)
{
    m_rgba.realOpacity = opacity;
    m_rgba.updateDisplayedOpacity(this, RGBAState::parentDisplayedOpacity(this));
}

void LayerColor::updateDisplayedColor(const Color3B& parentColor)
{
    m_rgba.updateDisplayedColor(this, parentColor);
}

void LayerColor::updateDisplayedOpacity(unsigned char parentOpacity)
{
    m_rgba.updateDisplayedOpacity(this, parentOpacity);
}

void LayerColor::onChildAdded(Node* child)
{
    auto* rgba = dynamic_cast<RGBAProtocol*>(child);
    if (!rgba) return;
    if (m_rgba.cascadeOpacity) rgba->updateDisplayedOpacity(m_rgba.displayedOpacity);
    if (m_rgba.cascadeColor) rgba->updateDisplayedColor(m_rgba.displayedColor);
}

std::string LayerColor::description() const
{
    char text[96];
    std::snprintf(text, sizeof text, "<LayerColor | Tag = %d | Color = (%d, %d, %d, %d)>", getTag(), m_rgba.realColor.r,
                  m_rgba.realColor.g, m_rgba.realColor.b, m_rgba.realOpacity);
    return text;
}

} // namespace pf
