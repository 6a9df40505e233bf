/*
 * Stores the settings of a progress display and the sprite it is based on. The sprite is retained
 * but not added as a child, so size, colour and opacity are copied between the two by hand: the
 * size is taken from the sprite, colour and opacity are passed to it.
 */
#include "pf/nodes/ProgressTimer.h"

#include "pf/base/Log.h"
#include "pf/nodes/Sprite.h"

#include <algorithm>

namespace pf {

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    return createAutoreleasedWith<ProgressTimer>([&](ProgressTimer* timer) { return timer->initWithSprite(sprite); });
}

ProgressTimer::ProgressTimer()
{
    setAnchorPoint(Point(0.5f, 0.5f));
}

ProgressTimer::~ProgressTimer()
{
    safeRelease(m_sprite);
}

bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    if (!sprite) {
        log("pf: progress timer without a sprite");
        return false;
    }
    if (!NodeRGBA::init()) return false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    assignRetained(m_sprite, sprite);
    // The size is read once, when the sprite is set; with a null sprite the node's size becomes
    // empty.
    setContentSize(m_sprite ? m_sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage)
{
    // Values outside the range are cut to its ends: 130 is kept as 100 and -5 as 0.
    m_percentage = std::min(100.0f, std::max(0.0f, percentage));
}

void ProgressTimer::setMidpoint(const Point& midpoint)
{
    m_midpoint = Point(std::min(1.0f, std::max(0.0f, midpoint.x)), std::min(1.0f, std::max(0.0f, midpoint.y)));
}

void ProgressTimer::setColor(const Color3B& color)
{
    NodeRGBA::setColor(color);
    // The sprite may be null after setSprite(nullptr); the node then still keeps the colour for
    // itself.
    if (m_sprite) m_sprite->setColor(color);
}

void ProgressTimer::setOpacity(unsigned char opacity)
{
    NodeRGBA::setOpacity(opacity);
    if (m_sprite) m_sprite->setOpacity(opacity);
}

} // namespace pf
