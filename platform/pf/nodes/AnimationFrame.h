#pragma once
// One step of a frame animation: a sprite frame shown for a number of delay
// units (the animation gives the seconds per unit).

#include "pf/base/Ref.h"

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

private:
    SpriteFrame* m_spriteFrame = nullptr;
    float m_delayUnits = 0.0f;
};

} // namespace pf
