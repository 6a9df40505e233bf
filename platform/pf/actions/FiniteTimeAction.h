#pragma once
// An action with a duration, the kind that can be sequenced. advance() is
// the "time carry" step: it uses what it needs of dt and returns the rest
// once done, so a sequence hands the leftover to its next action in the
// same step.

#include "pf/actions/Action.h"

namespace pf {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

    // Steps by dt; returns the unused part of dt when this step finished the action, else 0.
    virtual float advance(float dt) = 0;
    void step(float dt) override { advance(dt); }

    FiniteTimeAction* copy() override = 0;
    // The action played backwards (autoreleased); null for kinds that have no reverse.
    virtual FiniteTimeAction* reverse() const;

protected:
    explicit FiniteTimeAction(float duration = 0.0f) : m_duration(duration) {}

private:
    float m_duration;
};

} // namespace pf
