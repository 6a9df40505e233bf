/*
 * Implements easing as a wrapper that passes start and stop to an inner action and hands it a bent
 * time on update. The base class does the forwarding and owns one reference to the inner action;
 * each curve adds only its ease() formula and its way of being created, copied or reversed. Two
 * templates hold the shared creation and copy steps, so the curves differ only in the arguments
 * they pass.
 */
#include "pf/actions/ActionEase.h"

#include "pf/base/Log.h"

#include <cmath>

namespace pf {

namespace {

constexpr float kPi = 3.14159265358979f;

// Returns an autoreleased wrapper, or logs and returns null when there is nothing to wrap.
template <class T, class... Args> T* createEase(ActionInterval* action, Args... args)
{
    if (!action) {
        log("pf: easing of a null action");
        return nullptr;
    }
    return autoreleasedAction(new T(action, args...));
}

// Deep copy: the inner action is cloned too, so the two wrappers share no running state. The tag
// is carried over by hand because the constructor does not take it.
template <class T, class... Args> T* copyEase(const ActionEase& ease, ActionInterval* inner, Args... args)
{
    ActionInterval* innerCopy = inner ? inner->copy() : nullptr;
    T* clone = new T(innerCopy, args...);
    // The wrapper's constructor retained the inner copy, so dropping the reference from copy()
    // leaves the clone as its owner.
    if (innerCopy) innerCopy->release();
    clone->setTag(ease.getTag());
    return clone;
}

} // namespace

// The wrapper lasts as long as its inner action; a null inner action gives a duration of 0.
ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner ? inner->getDuration() : 0.0f), m_inner(inner)
{
    if (m_inner) m_inner->retain();
}

ActionEase::~ActionEase()
{
    safeRelease(m_inner);
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

void ActionEase::stop()
{
    // An inner action without a target was never started or has already stopped, so it is not
    // stopped again.
    if (m_inner && m_inner->getTarget()) m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    if (m_inner) m_inner->update(ease(t));
}

EaseIn* EaseIn::create(ActionInterval* action, float rate)
{
    return createEase<EaseIn>(action, rate);
}

EaseIn* EaseIn::copy()
{
    return copyEase<EaseIn>(*this, m_inner, m_rate);
}

// Wraps the reversed inner action with the inverse exponent, so rate 2 becomes 0.5. Gives null
// when the inner reverse is not an interval action, or when the rate is 0 and has no inverse.
FiniteTimeAction* EaseIn::reverse() const
{
    auto* r = m_inner ? dynamic_cast<ActionInterval*>(m_inner->reverse()) : nullptr;
    return r && m_rate != 0.0f ? create(r, 1.0f / m_rate) : nullptr;
}

float EaseIn::ease(float t) const
{
    return std::pow(t, m_rate);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate)
{
    return createEase<EaseOut>(action, rate);
}

EaseOut* EaseOut::copy()
{
    return copyEase<EaseOut>(*this, m_inner, m_rate);
}

FiniteTimeAction* EaseOut::reverse() const
{
    auto* r = m_inner ? dynamic_cast<ActionInterval*>(m_inner->reverse()) : nullptr;
    return r && m_rate != 0.0f ? create(r, 1.0f / m_rate) : nullptr;
}

float EaseOut::ease(float t) const
{
    return 1.0f - std::pow(1.0f - t, m_rate);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate)
{
    return createEase<EaseInOut>(action, rate);
}

EaseInOut* EaseInOut::copy()
{
    return copyEase<EaseInOut>(*this, m_inner, m_rate);
}

// With rate 2, t = 0.25 doubles to 0.5 and gives 0.125, while t = 0.75 doubles to 1.5 and gives
// 0.875.
float EaseInOut::ease(float t) const
{
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, m_rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, m_rate);
}

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action)
{
    return createEase<EaseExponentialIn>(action);
}

EaseExponentialIn* EaseExponentialIn::copy()
{
    return copyEase<EaseExponentialIn>(*this, m_inner);
}

float EaseExponentialIn::ease(float t) const
{
    // The power alone would give 2^-10 at t = 0, so the start is pinned to exactly 0.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action)
{
    return createEase<EaseExponentialOut>(action);
}

EaseExponentialOut* EaseExponentialOut::copy()
{
    return copyEase<EaseExponentialOut>(*this, m_inner);
}

float EaseExponentialOut::ease(float t) const
{
    // Pinned at the end, where the formula would stop 2^-10 short of 1.
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action)
{
    return createEase<EaseBounceOut>(action);
}

EaseBounceOut* EaseBounceOut::copy()
{
    return copyEase<EaseBounceOut>(*this, m_inner);
}

// Four parabolas that meet at 1, at t = 1/2.75, 2/2.75 and 2.5/2.75. The dips between them go down
// to 0.75, 0.9375 and 0.984375, each a quarter as deep as the one before.
float EaseBounceOut::ease(float t) const
{
    if (t >= 1.0f) return 1.0f;
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period)
{
    return createEase<EaseElasticOut>(action, period);
}

EaseElasticOut* EaseElasticOut::copy()
{
    return copyEase<EaseElasticOut>(*this, m_inner, m_period);
}

float EaseElasticOut::ease(float t) const
{
    // Both ends are exact, and a period of 0 or less jumps straight to 1 instead of dividing by
    // it.
    if (t <= 0.0f || t >= 1.0f || m_period <= 0.0f) return t <= 0.0f ? 0.0f : 1.0f;
    float s = m_period / 4.0f;
    // With period 0.3, t = 0.15 puts the sine at its peak and gives 2^-1.5 + 1, an overshoot to
    // about 1.35.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / m_period) + 1.0f;
}

} // namespace pf
