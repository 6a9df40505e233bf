#pragma once
// Plays a frame animation on a sprite: frame i is shown while the elapsed
// time lies within its span of delay units. Lasts the animation's duration
// times its loops; an animation without frames makes a zero-length action.
// The animation is shared, not copied, so it can serve many runs.

#include "pf/actions/ActionInterval.h"

#include <cstddef>

namespace pf {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null, with a log line, without an animation.
    static Animate* create(Animation* animation);
    explicit Animate(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return m_animation; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* copy() override { return new Animate(m_animation); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "Animate"; }

    // Index of the frame shown by the last update, -1 before any.
    int getCurrentFrameIndex() const { return m_currentFrame; }

private:
    static float durationOf(const Animation* animation);
    void showFrame(int index);
    // Takes the animation's loops and frame ends again when any animation changed.
    void refreshTiming();

    // What update reads of the animation, kept here so a step touches only
    // this action: short animations' ends are copied, longer ones' borrowed.
    static constexpr std::size_t kKeptEnds = 8;
    float m_keptEnds[kKeptEnds] = {};
    const float* m_ends = nullptr;
    std::size_t m_endCount = 0;
    float m_loops = 0.0f;
    unsigned int m_timingSeen = 0;
    bool m_timingKept = false;

    Animation* m_animation;
    SpriteFrame* m_originalFrame = nullptr;
    int m_currentFrame = -1;
};

} // namespace pf
