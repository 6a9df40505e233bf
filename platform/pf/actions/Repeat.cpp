/*
 * Runs one retained inner action over and over, either a set number of times or without end. The
 * owner starts the inner action, advances it, and on completion stops and restarts it, feeding
 * unused time into the next run. Both loops compare startCount() before and after each advance,
 * because the inner action may stop or restart its owner. A copy wraps its own copy of the inner
 * action.
 */
#include "pf/actions/Repeat.h"

#include "pf/base/Log.h"

namespace pf {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    if (!action) {
        log("pf: Repeat of a null action");
        return nullptr;
    }
    return autoreleasedAction(new Repeat(action, times));
}

// A null action gives zero duration and zero runs, so the counting loop skips m_inner. An action
// of 0.5 run 3 times gives 1.5.
Repeat::Repeat(FiniteTimeAction* action, unsigned int times)
    : CompositeAction(action ? action->getDuration() * static_cast<float>(times) : 0.0f), m_inner(action),
      m_times(action ? times : 0)
{
    if (m_inner) m_inner->retain();
}

Repeat::~Repeat()
{
    safeRelease(m_inner);
}

bool Repeat::isDone() const
{
    return m_count >= m_times;
}

void Repeat::startWithTarget(Node* target)
{
    CompositeAction::startWithTarget(target);
    m_count = 0;
    if (m_times > 0) m_inner->startWithTarget(target);
}

void Repeat::stop()
{
    // After the last run m_inner has already been stopped by run(), so it is stopped here just
    // while runs remain.
    if (m_count < m_times && m_inner->getTarget()) m_inner->stop();
    CompositeAction::stop();
}

float Repeat::run(float dt)
{
    const unsigned int generation = startCount();
    float carry = dt;
    while (m_count < m_times) {
        // With an inner duration of 0.5, 3 times and dt 1.2, two runs finish, the third gets 0.2
        // and the result is 0.
        float left = m_inner->advance(carry);
        if (!getTarget() || startCount() != generation) return 0.0f;
        if (!m_inner->isDone()) return 0.0f;
        m_inner->stop();
        carry = left;
        if (++m_count < m_times) m_inner->startWithTarget(getTarget());
    }
    return carry;
}

Repeat* Repeat::copy()
{
    FiniteTimeAction* inner = m_inner ? m_inner->copy() : nullptr;
    Repeat* clone = new Repeat(inner, m_times);
    // The clone's constructor took its own reference, so the one from copy() is dropped.
    if (inner) inner->release();
    clone->setTag(getTag());
    return clone;
}

FiniteTimeAction* Repeat::reverse() const
{
    FiniteTimeAction* r = m_inner ? m_inner->reverse() : nullptr;
    return r ? create(r, m_times) : nullptr;
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action)
{
    if (!action) {
        log("pf: RepeatForever of a null action");
        return nullptr;
    }
    return autoreleasedAction(new RepeatForever(action));
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : ActionInterval(0.0f), m_inner(action)
{
    if (m_inner) m_inner->retain();
    setInnerHint(m_inner);
}

RepeatForever::~RepeatForever()
{
    safeRelease(m_inner);
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (m_inner && m_inner->getTarget()) m_inner->stop();
    ActionInterval::stop();
}

float RepeatForever::advance(float dt)
{
    addElapsed(dt);
    if (!m_inner) return 0.0f;
    const unsigned int generation = startCount();
    float carry = dt;
    for (;;) {
        float left = m_inner->advance(carry);
        if (!getTarget() || startCount() != generation) return 0.0f;
        if (!m_inner->isDone()) return 0.0f;
        m_inner->stop();
        // Restarting before the exit test leaves the body ready for the next step.
        m_inner->startWithTarget(getTarget());
        // A body that takes no time runs once per step; a timed one may wrap
        // more than once in a long step, as long as time is being used.
        if (m_inner->getDuration() <= 0.0f || left <= 0.0f || left >= carry) return 0.0f;
        carry = left;
    }
}

RepeatForever* RepeatForever::copy()
{
    FiniteTimeAction* inner = m_inner ? m_inner->copy() : nullptr;
    RepeatForever* clone = new RepeatForever(inner);
    if (inner) inner->release();
    clone->setTag(getTag());
    return clone;
}

FiniteTimeAction* RepeatForever::reverse() const
{
    FiniteTimeAction* r = m_inner ? m_inner->reverse() : nullptr;
    return r ? create(r) : nullptr;
}

} // namespace pf
