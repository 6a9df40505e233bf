/*
 * Takes up time without touching the target: the inherited step counts elapsed time up to the
 * duration, and the empty update() ignores the progress.
 */
#pragma once
// Waits.

#include "pf/actions/ActionInterval.h"

namespace pf {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    explicit DelayTime(float duration) : ActionInterval(duration) {}

    void update(float) override {}
    DelayTime* copy() override { return new DelayTime(getDuration()); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "DelayTime"; }
};

} // namespace pf
