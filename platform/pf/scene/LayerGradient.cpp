/*
 * Stores the two end colours, their opacities and the direction, then lets LayerColor set up a
 * window-sized layer in the start colour. The shorter overloads fill in a downward direction and
 * forward to the fullest one.
 */
#include "pf/scene/LayerGradient.h"

namespace pf {

LayerGradient* LayerGradient::create()
{
    return createAutoreleased<LayerGradient>();
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    return create(start, end, Point(0.0f, -1.0f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Point& vector)
{
    return createAutoreleasedWith<LayerGradient>(
        [&](LayerGradient* layer) { return layer->initWithColor(start, end, vector); });
}

bool LayerGradient::init()
{
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Point(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Point& vector)
{
    m_startColor = Color3B(start.r, start.g, start.b);
    m_endColor = Color3B(end.r, end.g, end.b);
    m_startOpacity = start.a;
    m_endOpacity = end.a;
    m_vector = vector;
    // The start alpha stays out of the layer's own opacity: a start of (10, 20, 30, 128) gives an
    // opaque layer and m_startOpacity 128.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::setStartColor(const Color3B& color)
{
    m_startColor = color;
    // Keeps the layer's own colour equal to the start colour, as initialisation left it.
    setColor(color);
}

void LayerGradient::setEndColor(const Color3B& color)
{
    m_endColor = color;
}

} // namespace pf
