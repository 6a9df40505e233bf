/*
 * Supplies an action's defaults: done at once, with empty steps; stop() forgets the target but
 * keeps the original one.
 */
#include "pf/actions/Action.h"

namespace pf {

bool Action::isDone() const
{
    return true;
}

void Action::startWithTarget(Node* target)
{
    m_target = target;
    m_originalTarget = target;
    ++m_startCount;
}

void Action::stop()
{
    m_target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

} // namespace pf
