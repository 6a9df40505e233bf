/*
 * Moves a node in a straight line from the position read at each start, so a repeated MoveBy
 * travels on from where the node then stands.
 */
#include "pf/actions/MoveBy.h"

#include "pf/scene/Node.h"

namespace pf {

MoveBy* MoveBy::create(float duration, const Point& delta)
{
    return autoreleasedAction(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float t)
{
    if (Node* target = getTarget()) target->setPosition(m_start + m_delta * t);
}

FiniteTimeAction* MoveBy::reverse() const
{
    return create(getDuration(), -m_delta);
}

MoveTo* MoveTo::create(float duration, const Point& position)
{
    return autoreleasedAction(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t)
{
    Node* target = getTarget();
    if (!target) return;
    // Assigns m_end itself at t 1, since the interpolated sum can miss it by a rounding error.
    target->setPosition(t == 1.0f ? m_end : m_start + (m_end - m_start) * t);
}

} // namespace pf
