/*
 * Turns steps of time into progress up to 1 for update().
 */
#include "pf/actions/ActionInterval.h"

#include <algorithm>

namespace pf {

bool ActionInterval::isDone() const
{
    return m_elapsed >= getDuration();
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0f;
}

float ActionInterval::advance(float dt)
{
    m_elapsed += dt;
    float duration = getDuration();
    update(duration > 0.0f ? std::min(1.0f, m_elapsed / duration) : 1.0f);
    // With duration 1, elapsed 0.75 and dt 0.5, update gets 1 and 0.25 is handed back.
    return isDone() ? m_elapsed - duration : 0.0f;
}

} // namespace pf
