#pragma once
// A frame animation: sprite frames, each shown for some delay units, and
// the seconds per unit. It holds no playing state, so one animation can be
// run by many Animate actions, again and again. An animation without frames
// lasts no time.

#include "pf/base/Ref.h"

#include <atomic>
#include <vector>

namespace pf {

class AnimationFrame;
class SpriteFrame;

class Animation : public Ref {
public:
    static Animation* create();
    // Every frame one unit long.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);

    Animation() = default;
    ~Animation() override;

    bool init();
    bool initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit);
    bool initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops);

    // A null frame is ignored with a log line.
    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.0f);
    void addFrame(AnimationFrame* frame);

    const std::vector<AnimationFrame*>& getFrames() const { return m_frames; }
    float getTotalDelayUnits() const;
    // Where each frame's span ends, in units from the start of a loop: the
    // running sum of the units (its last is the total), kept until a frame or
    // its units change.
    const std::vector<float>& getFrameEnds() const;
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    // One run through the frames, in seconds.
    float getDuration() const { return getTotalDelayUnits() * m_delayPerUnit; }
    // Played this many times by one Animate.
    void setLoops(unsigned int loops)
    {
        m_loops = loops;
        noteChangeOfThis();
    }
    unsigned int getLoops() const { return m_loops; }
    // When set, the sprite goes back to the frame it showed before the animation once it stops.
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }

    Ref* copy() override;

    // Bumped by any change of the frames, loops or frame units (or the
    // frames' sprite frames) of an animation something was derived from, so
    // what is derived (frame ends, a player's copy) is known stale without
    // looking at the animation. Animations being built, read by nothing yet,
    // leave it alone: those running elsewhere need not take theirs again.
    static unsigned int timingChanges() { return s_timingChanges.load(std::memory_order_relaxed); }
    static void noteTimingChange() { s_timingChanges.fetch_add(1, std::memory_order_relaxed); }
    // Called by whatever derives from this animation's frames, before it reads them.
    void noteTimingRead() const;

private:
    void noteChangeOfThis()
    {
        if (m_timingRead.load(std::memory_order_relaxed)) noteTimingChange();
    }

    std::vector<AnimationFrame*> m_frames; // retained
    mutable std::atomic<bool> m_timingRead{false};
    mutable std::vector<float> m_frameEnds;
    mutable unsigned int m_frameEndsChanges = 0;
    mutable bool m_frameEndsValid = false;
    static std::atomic<unsigned int> s_timingChanges;
    float m_delayPerUnit = 0.0f;
    unsigned int m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace pf
