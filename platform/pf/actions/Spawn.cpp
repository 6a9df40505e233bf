/*
 * Advances a group's actions together, giving each unfinished one the full dt. m_finished marks
 * the actions already stopped and m_remaining counts the others, so both are reset on each start
 * and change together in run(). The group is done when the count reaches zero, at once for an
 * empty group.
 */
#include "pf/actions/Spawn.h"

#include <algorithm>
#include <cstdarg>

namespace pf {

Spawn* Spawn::create(FiniteTimeAction* first, ...)
{
    va_list rest;
    va_start(rest, first);
    std::vector<FiniteTimeAction*> actions = collect(first, rest);
    va_end(rest);
    return create(actions);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return create(std::vector<FiniteTimeAction*>{first, second});
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    return autoreleasedAction(new Spawn(actions));
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionGroup(actions, "Spawn")
{
    float duration = 0.0f;
    for (FiniteTimeAction* action : getActions())
        duration = std::max(duration, action->getDuration());
    setDuration(duration);
}

bool Spawn::isDone() const
{
    return m_remaining == 0;
}

void Spawn::startWithTarget(Node* target)
{
    ActionGroup::startWithTarget(target);
    m_finished.assign(getActions().size(), false);
    m_remaining = getActions().size();
    for (FiniteTimeAction* action : getActions())
        action->startWithTarget(target);
}

void Spawn::stop()
{
    const std::vector<FiniteTimeAction*>& actions = getActions();
    // m_finished is empty until the first start, hence the bound check; finished actions were
    // already stopped by run().
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (i < m_finished.size() && !m_finished[i] && actions[i]->getTarget()) actions[i]->stop();
    ActionGroup::stop();
}

float Spawn::run(float dt)
{
    const std::vector<FiniteTimeAction*>& actions = getActions();
    const unsigned int generation = startCount();
    float left = dt;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (m_finished[i]) continue;
        float unused = actions[i]->advance(dt);
        // After a restart the flags belong to the new run, so this pass must leave them alone.
        if (!getTarget() || startCount() != generation) return 0.0f;
        if (actions[i]->isDone()) {
            actions[i]->stop();
            m_finished[i] = true;
            --m_remaining;
            // The action finishing last leaves the least: with dt 1, durations 0.4 and 0.7 leave
            // 0.6 and 0.3, so 0.3 is returned.
            left = std::min(left, unused);
        }
    }
    return m_remaining == 0 ? left : 0.0f;
}

Spawn* Spawn::copy()
{
    return copyAs<Spawn>();
}

FiniteTimeAction* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : getActions()) {
        FiniteTimeAction* r = action->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

} // namespace pf
