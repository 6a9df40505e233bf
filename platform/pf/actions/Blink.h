#pragma once
// Toggles the target's visibility `blinks` times over the duration. Stopping
// leaves the visibility as it is.

#include "pf/actions/ActionInterval.h"

namespace pf {

class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned int blinks);
    Blink(float duration, unsigned int blinks) : ActionInterval(duration), m_blinks(blinks) {}

    void update(float t) override;
    Blink* copy() override { return new Blink(getDuration(), m_blinks); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "Blink"; }

private:
    unsigned int m_blinks;
};

} // namespace pf
