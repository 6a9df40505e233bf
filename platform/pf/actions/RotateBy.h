#pragma once
// Rotations in degrees, positive clockwise. RotateTo turns from the angle at
// start straight to the given one (no wrapping: -720 from 0 is two turns).

#include "pf/actions/ActionInterval.h"

namespace pf {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    RotateBy(float duration, float deltaAngle) : ActionInterval(duration), m_delta(deltaAngle) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* copy() override { return new RotateBy(getDuration(), m_delta); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "RotateBy"; }

private:
    float m_delta;
    float m_start = 0.0f;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    RotateTo(float duration, float angle) : ActionInterval(duration), m_end(angle) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* copy() override { return new RotateTo(getDuration(), m_end); }
    const char* kindName() const override { return "RotateTo"; }

private:
    float m_end;
    float m_start = 0.0f;
};

} // namespace pf
