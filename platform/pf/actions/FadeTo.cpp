/*
 * Blends opacity linearly between two values. FadeTo reads its start value from the target at each
 * start, while FadeIn and FadeOut have it fixed and reverse into each other.
 */
#include "pf/actions/FadeTo.h"

#include "pf/scene/Node.h"
#include "pf/scene/RGBAProtocol.h"

#include <algorithm>

namespace pf {

FadeTo* FadeTo::create(float duration, unsigned char opacity)
{
    return autoreleasedAction(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // A fixed start ignores the target's current opacity, so a half-faded node jumps at the first
    // update.
    if (m_fixedStart) return;
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(target)) m_start = rgba->getOpacity();
}

void FadeTo::update(float t)
{
    auto* rgba = dynamic_cast<RGBAProtocol*>(getTarget());
    if (!rgba) return;
    if (t >= 1.0f) {
        rgba->setOpacity(m_end);
        return;
    }
    // Falling values work the same way: from 200 to 100, t = 0.25 gives 175.
    float value = static_cast<float>(m_start) + (static_cast<float>(m_end) - static_cast<float>(m_start)) * t;
    // The cast drops the fraction, so 127.5 becomes 127.
    rgba->setOpacity(static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f)));
}

FadeIn* FadeIn::create(float duration)
{
    return autoreleasedAction(new FadeIn(duration));
}

FiniteTimeAction* FadeIn::reverse() const
{
    return FadeOut::create(getDuration());
}

FadeOut* FadeOut::create(float duration)
{
    return autoreleasedAction(new FadeOut(duration));
}

FiniteTimeAction* FadeOut::reverse() const
{
    return FadeIn::create(getDuration());
}

} // namespace pf
