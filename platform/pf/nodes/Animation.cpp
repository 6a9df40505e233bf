/*
 * Keeps a list of retained frames and works out the length of a loop from their units. Changes to
 * that list report to a counter shared by all animations, but only once something has derived data
 * from this one. getFrameEnds marks the animation and its frames as read, then reuses its sums
 * until the counter moves.
 */
#include "pf/nodes/Animation.h"

#include "pf/base/Log.h"
#include "pf/nodes/AnimationFrame.h"
#include "pf/platform/SpriteFrame.h"

namespace pf {

std::atomic<unsigned int> Animation::s_timingChanges{0};

Animation* Animation::create()
{
    return createAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit)
{
    auto* animation = new Animation();
    animation->initWithSpriteFrames(frames, delayPerUnit);
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    auto* animation = new Animation();
    animation->initWithAnimationFrames(frames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

Animation::~Animation()
{
    for (AnimationFrame* frame : m_frames)
        frame->release();
}

bool Animation::init()
{
    return initWithAnimationFrames({}, 0.0f, 1);
}

bool Animation::initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit)
{
    initWithAnimationFrames({}, delayPerUnit, 1);
    for (SpriteFrame* frame : frames)
        addSpriteFrame(frame, 1.0f);
    return true;
}

bool Animation::initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                        unsigned int loops)
{
    for (AnimationFrame* frame : m_frames)
        frame->release();
    m_frames.clear();
    // Needed besides the call in addFrame: with an empty list that method never runs, yet the old
    // frames are gone.
    noteChangeOfThis();
    m_delayPerUnit = delayPerUnit;
    m_loops = loops;
    for (AnimationFrame* frame : frames)
        addFrame(frame);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits)
{
    if (!frame) {
        log("pf: animation: null sprite frame ignored");
        return;
    }
    auto* animationFrame = new AnimationFrame();
    animationFrame->initWithSpriteFrame(frame, delayUnits);
    addFrame(animationFrame);
    // addFrame took its own reference, so the one from new is given up.
    animationFrame->release();
}

void Animation::addFrame(AnimationFrame* frame)
{
    if (!frame) {
        log("pf: animation: null frame ignored");
        return;
    }
    frame->retain();
    m_frames.push_back(frame);
    noteChangeOfThis();
}

float Animation::getTotalDelayUnits() const
{
    float units = 0.0f;
    for (const AnimationFrame* frame : m_frames)
        units += frame->getDelayUnits();
    return units;
}

void Animation::noteTimingRead() const
{
    m_timingRead.store(true, std::memory_order_relaxed);
    for (const AnimationFrame* frame : m_frames)
        frame->noteTimingRead();
}

const std::vector<float>& Animation::getFrameEnds() const
{
    const unsigned int changes = timingChanges();
    // The flag matters before the first build, when the stored count and the counter can both be
    // 0. Since the counter is shared, a change to another animation also forces a rebuild here.
    if (m_frameEndsValid && m_frameEndsChanges == changes) return m_frameEnds;
    // Without this mark, later changes would not move the counter and old sums would be returned.
    noteTimingRead();
    m_frameEnds.clear();
    m_frameEnds.reserve(m_frames.size());
    float units = 0.0f;
    for (const AnimationFrame* frame : m_frames) {
        // Units of 1, 2 and 1 give ends of 1, 3 and 4.
        units += frame->getDelayUnits();
        m_frameEnds.push_back(units);
    }
    m_frameEndsChanges = changes;
    m_frameEndsValid = true;
    return m_frameEnds;
}

Ref* Animation::copy()
{
    auto* animation = new Animation();
    for (AnimationFrame* frame : m_frames) {
        // Frames are cloned, so new units in the copy leave the source alone; the sprite frames
        // stay shared.
        auto* clone = static_cast<AnimationFrame*>(frame->copy());
        animation->addFrame(clone);
        clone->release();
    }
    animation->m_delayPerUnit = m_delayPerUnit;
    animation->m_loops = m_loops;
    animation->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return animation;
}

} // namespace pf
