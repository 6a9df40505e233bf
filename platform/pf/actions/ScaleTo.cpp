/*
 * Scales a node linearly on each axis from the factors read at start, with ScaleBy turning its
 * multipliers into end factors on each start and leaving the stepping to ScaleTo::update.
 */
#include "pf/actions/ScaleTo.h"

#include "pf/scene/Node.h"

namespace pf {

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return autoreleasedAction(new ScaleTo(duration, scale, scale));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return autoreleasedAction(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t)
{
    Node* target = getTarget();
    if (!target) return;
    if (t == 1.0f) {
        target->setScaleX(m_endX);
        target->setScaleY(m_endY);
        return;
    }
    target->setScaleX(m_startX + (m_endX - m_startX) * t);
    target->setScaleY(m_startY + (m_endY - m_startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return autoreleasedAction(new ScaleBy(duration, scale, scale));
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    return autoreleasedAction(new ScaleBy(duration, scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // Needs the start factors the base call has just read: from 2 with a multiplier of 3 the end
    // is 6, and a restart from 6 gives 18.
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

FiniteTimeAction* ScaleBy::reverse() const
{
    // Zero has no reciprocal, so this case logs and returns null; a multiplier of 4 reverses to
    // 0.25.
    if (m_byX == 0.0f || m_byY == 0.0f) return FiniteTimeAction::reverse();
    return create(getDuration(), 1.0f / m_byX, 1.0f / m_byY);
}

} // namespace pf
