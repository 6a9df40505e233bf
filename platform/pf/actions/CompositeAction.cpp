#include "pf/actions/CompositeAction.h"

#include <algorithm>

namespace pf {

void CompositeAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_seek = 0.0f;
}

float CompositeAction::advance(float dt)
{
    addElapsed(dt);
    return run(dt);
}

void CompositeAction::update(float t)
{
    // Past the end by a margin at t = 1, so rounding cannot leave the last inner action short.
    float desired = t >= 1.0f ? getDuration() + 1.0f : t * getDuration();
    if (desired <= m_seek && !(t >= 1.0f && !isDone())) return;
    float delta = std::max(0.0f, desired - m_seek);
    m_seek = desired;
    run(delta);
}

} // namespace pf
