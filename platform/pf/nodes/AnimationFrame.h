#pragma once
// One step of a frame animation: a sprite frame shown for a number of delay
// units (the animation gives the seconds per unit).

#include "pf/base/Ref.h"

#include <atomic>

namespace pf {

class SpriteFrame;

class AnimationFrame : public Ref {
public:
    // Null without a sprite frame.
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits);

    AnimationFrame() = default;
    ~AnimationFrame() override;

    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits);

    SpriteFrame* getSpriteFrame() const { return m_spriteFrame; }
    void setSpriteFrame(SpriteFrame* spriteFrame);
    float getDelayUnits() const { return m_delayUnits; }
    // Negative units count as none.
    void setDelayUnits(float units);

    Ref* copy() override;

    // Something derives from this frame's units or sprite frame: a change
    // tells it (see Animation::timingChanges).
    void noteTimingRead() const { m_timingRead.store(true, std::memory_order_relaxed); }

private:
    void noteChange();

    SpriteFrame* m_spriteFrame = nullptr;
    float m_delayUnits = 0.0f;
    mutable std::atomic<bool> m_timingRead{false};
};

} // namespace pf
