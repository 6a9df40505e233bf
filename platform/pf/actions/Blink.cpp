#include "pf/actions/Blink.h"

#include "pf/scene/Node.h"

#include <cmath>

namespace pf {

Blink* Blink::create(float duration, unsigned int blinks)
{
    return autoreleasedAction(new Blink(duration, blinks));
}

void Blink::update(float t)
{
    Node* target = getTarget();
    // The last step leaves the visibility as the previous one set it.
    if (!target || m_blinks == 0 || isDone()) return;
    float slice = 1.0f / static_cast<float>(m_blinks);
    float within = std::fmod(t, slice);
    target->setVisible(within > slice / 2.0f);
}

FiniteTimeAction* Blink::reverse() const
{
    return create(getDuration(), m_blinks);
}

} // namespace pf
