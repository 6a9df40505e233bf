#include "pf/actions/Sequence.h"

#include "pf/base/Log.h"

#include <algorithm>
#include <cstdarg>

namespace pf {

Sequence* Sequence::create(FiniteTimeAction* first, ...)
{
    std::vector<FiniteTimeAction*> actions;
    va_list args;
    va_start(args, first);
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*))
        actions.push_back(a);
    va_end(args);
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

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0.0f)
{
    float duration = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("pf: Sequence: null action skipped");
            continue;
        }
        action->retain();
        m_actions.push_back(action);
        duration += action->getDuration();
    }
    setDuration(duration);
}

Sequence::~Sequence()
{
    for (FiniteTimeAction* action : m_actions)
        action->release();
}

bool Sequence::isDone() const
{
    return m_index >= m_actions.size();
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_index = 0;
    m_seek = 0.0f;
    if (!m_actions.empty()) m_actions[0]->startWithTarget(target);
}

void Sequence::stop()
{
    if (m_index < m_actions.size() && m_actions[m_index]->getTarget()) m_actions[m_index]->stop();
    ActionInterval::stop();
}

float Sequence::advance(float dt)
{
    addElapsed(dt);
    return run(dt);
}

float Sequence::run(float dt)
{
    const unsigned int generation = startCount();
    float carry = dt;
    while (m_index < m_actions.size()) {
        FiniteTimeAction* current = m_actions[m_index];
        float left = current->advance(carry);
        // A callback stopped or restarted this sequence: this step is over.
        if (!getTarget() || startCount() != generation) return 0.0f;
        if (!current->isDone()) return 0.0f;
        current->stop();
        carry = left;
        if (++m_index < m_actions.size()) m_actions[m_index]->startWithTarget(getTarget());
    }
    return carry;
}

void Sequence::update(float t)
{
    float desired = t >= 1.0f ? getDuration() + 1.0f : t * getDuration();
    if (desired <= m_seek && !(t >= 1.0f && !isDone())) return;
    float delta = std::max(0.0f, desired - m_seek);
    m_seek = desired;
    run(delta);
}

Sequence* Sequence::copy()
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : m_actions)
        copies.push_back(action->copy());
    Sequence* clone = new Sequence(copies);
    for (FiniteTimeAction* action : copies)
        action->release();
    clone->setTag(getTag());
    return clone;
}

FiniteTimeAction* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

} // namespace pf
