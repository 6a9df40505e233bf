#include "pf/scene/NodeRGBA.h"

namespace pf {

NodeRGBA* NodeRGBA::create()
{
    return createAutoreleased<NodeRGBA>();
}

void NodeRGBA::setColor(const Color3B& color)
{
    m_rgba.realColor = color;
    m_rgba.updateDisplayedColor(this, RGBAState::parentDisplayedColor(this));
}

void NodeRGBA::setOpacity(unsigned char opacity)
{
    m_rgba.realOpacity = opacity;
    m_rgba.updateDisplayedOpacity(this, RGBAState::parentDisplayedOpacity(this));
}

void NodeRGBA::updateDisplayedColor(const Color3B& parentColor)
{
    m_rgba.updateDisplayedColor(this, parentColor);
}

void NodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    m_rgba.updateDisplayedOpacity(this, parentOpacity);
}

void NodeRGBA::onChildAdded(Node* child)
{
    auto* rgba = dynamic_cast<RGBAProtocol*>(child);
    if (!rgba) return;
    if (m_rgba.cascadeOpacity) rgba->updateDisplayedOpacity(m_rgba.displayedOpacity);
    if (m_rgba.cascadeColor) rgba->updateDisplayedColor(m_rgba.displayedColor);
}

} // namespace pf
