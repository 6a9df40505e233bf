#pragma once
// An action spread over its duration: elapsed += dt, update(min(1, elapsed/d))
// (t = 1 at once when d is 0), done when elapsed reaches d.

#include "pf/actions/FiniteTimeAction.h"

namespace pf {

class ActionInterval : public FiniteTimeAction {
public:
    float getElapsed() const { return m_elapsed; }

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    float advance(float dt) override;

    ActionInterval* copy() override = 0;

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration < 0.0f ? 0.0f : duration) {}
    void addElapsed(float dt) { m_elapsed += dt; }

private:
    float m_elapsed = 0.0f;
};

} // namespace pf
