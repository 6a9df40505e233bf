#pragma once
// Base of actions that drive inner actions. A step hands its time to run();
// easing seeks forward instead, handing run() the time between the last seek
// point and the new one, so inner actions only ever move forwards.

#include "pf/actions/ActionInterval.h"

namespace pf {

class CompositeAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    void update(float t) override;

protected:
    explicit CompositeAction(float duration) : ActionInterval(duration) {}
    // Advances the inner actions by dt; returns the unused part of dt once all are done.
    virtual float run(float dt) = 0;

private:
    float m_seek = 0.0f;
};

} // namespace pf
