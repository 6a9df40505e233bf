/*
 * Plays a group's actions in order, with m_index marking the one in progress. Starting the
 * sequence starts the first action; run() advances it, stops it when done, starts the next and
 * passes on the time left. An index past the last action means done, so an empty sequence finishes
 * at once and returns its whole dt.
 */
#include "pf/actions/Sequence.h"

#include <cstdarg>

namespace pf {

Sequence* Sequence::create(FiniteTimeAction* first, ...)
{
    va_list rest;
    va_start(rest, first);
    std::vector<FiniteTimeAction*> actions = collect(first, rest);
    va_end(rest);
    return create(actions);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return create(std::vector<FiniteTimeAction*>{first, second});
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return autoreleasedAction(new Sequence(actions));
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionGroup(actions, "Sequence")
{
    float duration = 0.0f;
    for (FiniteTimeAction* action : getActions())
        duration += action->getDuration();
    setDuration(duration);
}

bool Sequence::isDone() const
{
    return m_index >= getActions().size();
}

void Sequence::startWithTarget(Node* target)
{
    ActionGroup::startWithTarget(target);
    m_index = 0;
    if (!getActions().empty()) getActions()[0]->startWithTarget(target);
}

void Sequence::stop()
{
    const std::vector<FiniteTimeAction*>& actions = getActions();
    // Earlier actions were stopped by run() and later ones have not been started, so just the
    // current one needs stopping.
    if (m_index < actions.size() && actions[m_index]->getTarget()) actions[m_index]->stop();
    ActionGroup::stop();
}

float Sequence::run(float dt)
{
    const std::vector<FiniteTimeAction*>& actions = getActions();
    const unsigned int generation = startCount();
    float carry = dt;
    while (m_index < actions.size()) {
        FiniteTimeAction* current = actions[m_index];
        // With durations 0.2 and 0.5 and dt 0.3, the first action returns 0.1, which the second
        // then receives.
        float left = current->advance(carry);
        // A callback stopped or restarted this sequence: this step is over.
        if (!getTarget() || startCount() != generation) return 0.0f;
        if (!current->isDone()) return 0.0f;
        current->stop();
        carry = left;
        if (++m_index < actions.size()) actions[m_index]->startWithTarget(getTarget());
    }
    return carry;
}

Sequence* Sequence::copy()
{
    return copyAs<Sequence>();
}

FiniteTimeAction* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = getActions().rbegin(); it != getActions().rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One action without a reverse makes the whole sequence irreversible; otherwise A, B, C
        // becomes C, B, A, each reversed.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

} // namespace pf
