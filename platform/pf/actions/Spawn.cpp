#include "pf/actions/Spawn.h"

#include "pf/base/Log.h"

#include <algorithm>
#include <cstdarg>

namespace pf {

Spawn* Spawn::create(FiniteTimeAction* first, ...)
{
    std::vector<FiniteTimeAction*> actions;
    va_list args;
    va_start(args, first);
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*))
        actions.push_back(a);
    va_end(args);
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

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0.0f)
{
    float duration = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("pf: Spawn: null action skipped");
            continue;
        }
        action->retain();
        m_actions.push_back(action);
        duration = std::max(duration, action->getDuration());
    }
    setDuration(duration);
}

Spawn::~Spawn()
{
    for (FiniteTimeAction* action : m_actions)
        action->release();
}

bool Spawn::isDone() const
{
    return m_remaining == 0;
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    m_remaining = m_actions.size();
    m_seek = 0.0f;
    for (FiniteTimeAction* action : m_actions)
        action->startWithTarget(target);
}

void Spawn::stop()
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (i < m_finished.size() && !m_finished[i] && m_actions[i]->getTarget()) m_actions[i]->stop();
    ActionInterval::stop();
}

float Spawn::advance(float dt)
{
    addElapsed(dt);
    return run(dt);
}

float Spawn::run(float dt)
{
    const unsigned int generation = startCount();
    float left = dt;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i]) continue;
        float unused = m_actions[i]->advance(dt);
        if (!getTarget() || startCount() != generation) return 0.0f;
        if (m_actions[i]->isDone()) {
            m_actions[i]->stop();
            m_finished[i] = true;
            --m_remaining;
            left = std::min(left, unused);
        }
    }
    return m_remaining == 0 ? left : 0.0f;
}

void Spawn::update(float t)
{
    float desired = t >= 1.0f ? getDuration() + 1.0f : t * getDuration();
    if (desired <= m_seek && !(t >= 1.0f && !isDone())) return;
    float delta = std::max(0.0f, desired - m_seek);
    m_seek = desired;
    run(delta);
}

Spawn* Spawn::copy()
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : m_actions)
        copies.push_back(action->copy());
    Spawn* clone = new Spawn(copies);
    for (FiniteTimeAction* action : copies)
        action->release();
    clone->setTag(getTag());
    return clone;
}

FiniteTimeAction* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : m_actions) {
        FiniteTimeAction* r = action->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

} // namespace pf
