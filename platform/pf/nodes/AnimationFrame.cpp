/*
 * Pairs a retained sprite frame with its delay units, and reports changes to the counter in
 * Animation. The setters report only after noteTimingRead has marked the frame, so building a new
 * one does not make data derived elsewhere stale.
 */
#include "pf/nodes/AnimationFrame.h"

#include "pf/base/Log.h"
#include "pf/nodes/Animation.h"
#include "pf/platform/SpriteFrame.h"

namespace pf {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits)
{
    return createAutoreleasedWith<AnimationFrame>(
        [&](AnimationFrame* frame) { return frame->initWithSpriteFrame(spriteFrame, delayUnits); });
}

AnimationFrame::~AnimationFrame()
{
    safeRelease(m_spriteFrame);
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits)
{
    if (!spriteFrame) {
        log("pf: animation frame without a sprite frame");
        return false;
    }
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    return true;
}

void AnimationFrame::noteChange()
{
    if (m_timingRead.load(std::memory_order_relaxed)) Animation::noteTimingChange();
}

void AnimationFrame::setDelayUnits(float units)
{
    m_delayUnits = units < 0.0f ? 0.0f : units;
    noteChange();
}

void AnimationFrame::setSpriteFrame(SpriteFrame* spriteFrame)
{
    assignRetained(m_spriteFrame, spriteFrame);
    noteChange();
}

Ref* AnimationFrame::copy()
{
    auto* frame = new AnimationFrame();
    frame->setSpriteFrame(m_spriteFrame);
    // Copied without the setter because the source's units were already clamped to zero or more.
    // The caller owns the returned reference.
    frame->m_delayUnits = m_delayUnits;
    return frame;
}

} // namespace pf
