/*
 * Lets an interval action progress along a curve instead of evenly. ActionEase takes its duration
 * from the inner action and forwards start, stop and update, sending the time through the ease()
 * of the concrete class. The create() functions return an autoreleased wrapper, or null for a null
 * action; the public constructors accept null and leave the new reference with the caller.
 */
#pragma once
// Easing wrappers: they run an inner interval action with its time bent by
// a curve. The inner action is retained.

#include "pf/actions/ActionInterval.h"

namespace pf {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return m_inner; }

protected:
    explicit ActionEase(ActionInterval* inner);
    // Maps the wrapper's time to the time given to the inner action. The result may leave 0..1, as
    // the elastic curve does, so inner actions must cope with times above 1.
    virtual float ease(float t) const = 0;

    // One reference is held from constructor to destructor. May be null, and the base methods then
    // skip the forwarding.
    ActionInterval* m_inner;
};

// t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn(ActionInterval* action, float rate) : ActionEase(action), m_rate(rate) {}
    EaseIn* copy() override;
    // May return null, so callers must check the result.
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "EaseIn"; }

protected:
    float ease(float t) const override;

private:
    // Exponent of the curve: 1 is even, and 2 starts slowly, giving 0.25 at t = 0.5.
    float m_rate;
};

// 1 - (1 - t)^rate.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut(ActionInterval* action, float rate) : ActionEase(action), m_rate(rate) {}
    EaseOut* copy() override;
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "EaseOut"; }

protected:
    float ease(float t) const override;

private:
    // With 2 the action starts fast and slows down, giving 0.75 at t = 0.5.
    float m_rate;
};

// (2t)^rate / 2 for the first half, mirrored for the second.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut(ActionInterval* action, float rate) : ActionEase(action), m_rate(rate) {}
    EaseInOut* copy() override;
    const char* kindName() const override { return "EaseInOut"; }

protected:
    float ease(float t) const override;

private:
    // Applied to each half separately, so the curve passes through 0.5 at t = 0.5 whatever the
    // rate.
    float m_rate;
};

// 2^(10(t - 1)), with exactly 0 at the start: halfway through, the inner action has only reached
// about 0.031.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    explicit EaseExponentialIn(ActionInterval* action) : ActionEase(action) {}
    EaseExponentialIn* copy() override;
    const char* kindName() const override { return "EaseExponentialIn"; }

protected:
    float ease(float t) const override;
};

// 1 - 2^(-10t), with exactly 1 at the end: halfway through, the inner action is already at about
// 0.969.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    explicit EaseExponentialOut(ActionInterval* action) : ActionEase(action) {}
    EaseExponentialOut* copy() override;
    const char* kindName() const override { return "EaseExponentialOut"; }

protected:
    float ease(float t) const override;
};

// The usual bounce-out curve: falls to 1 and bounces three times, smaller each time.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    explicit EaseBounceOut(ActionInterval* action) : ActionEase(action) {}
    EaseBounceOut* copy() override;
    const char* kindName() const override { return "EaseBounceOut"; }

protected:
    float ease(float t) const override;
};

// Overshoots and settles: 2^(-10t) * sin((t - period/4) * 2pi / period) + 1.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    EaseElasticOut(ActionInterval* action, float period) : ActionEase(action), m_period(period) {}
    EaseElasticOut* copy() override;
    const char* kindName() const override { return "EaseElasticOut"; }

    float getPeriod() const { return m_period; }

protected:
    float ease(float t) const override;

private:
    // Length of one swing as a share of the whole course: 0.3 fits about 3.3 swings. A smaller
    // value swings faster.
    float m_period;
};

} // namespace pf
