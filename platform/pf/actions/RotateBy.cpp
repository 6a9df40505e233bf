/*
 * Turns a node linearly from the angle read at each start, either by a delta or to an end angle.
 */
#include "pf/actions/RotateBy.h"

#include "pf/scene/Node.h"

namespace pf {

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    return autoreleasedAction(new RotateBy(duration, deltaAngle));
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t)
{
    if (Node* target = getTarget()) target->setRotation(m_start + m_delta * t);
}

FiniteTimeAction* RotateBy::reverse() const
{
    // Negating the delta is enough, since the reversed action reads its own start angle.
    return create(getDuration(), -m_delta);
}

RotateTo* RotateTo::create(float duration, float angle)
{
    return autoreleasedAction(new RotateTo(duration, angle));
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateTo::update(float t)
{
    Node* target = getTarget();
    if (!target) return;
    // At t 1 the end angle is set exactly, free of the sum's rounding error.
    target->setRotation(t == 1.0f ? m_end : m_start + (m_end - m_start) * t);
}

} // namespace pf
