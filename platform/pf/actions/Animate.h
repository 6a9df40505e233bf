#pragma once
// Plays a frame animation on a sprite: frame i is shown while the elapsed
// time lies within its span of delay units. Lasts the animation's duration
// times its loops; an animation without frames makes a zero-length action.
// The animation is shared, not copied, so it can serve many runs.

#include "pf/actions/ActionInterval.h"

#include <cstddef>

namespace pf {

class Animation;
class Sprite;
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
    // The interval step with this class's own update called directly: final,
    // so a derived animate steps the same.
    float advance(float dt) final;
    void update(float t) final;
    Animate* copy() override { return new Animate(m_animation); }
    FiniteTimeAction* reverse() const override;
    const char* kindName() const override { return "Animate"; }

    // Index of the frame shown by the last update, -1 before any.
    int getCurrentFrameIndex() const { return m_currentFrame; }

private:
    static float durationOf(const Animation* animation);
    void showFrame(int index);
    // The target as a sprite, cast once per start rather than at every frame shown.
    Sprite* targetSprite();
    // Takes the animation's loops and frame ends again when any animation changed.
    void refreshTiming();
    // The frame shown at t, and (for t < 1) the whole loops before it.
    int frameAt(float t, float* loop) const;
    // Remembers a range of t from this one on that shows the same frame.
    void noteSpan(float t, float loop, int index);
    // The same for the elapsed time, with the duration it was found for.
    void noteElapsedSpan(float elapsed, float duration);
    void forgetSpan()
    {
        m_spanFrom = 1.0f;
        m_spanTo = 0.0f;
        m_spanFrame = -1;
        m_elapsedFrom = 1.0f;
        m_elapsedTo = 0.0f;
    }

    // What a step reads, first, next to the interval's own time.
    unsigned int m_timingSeen = 0;
    bool m_timingKept = false;
    int m_currentFrame = -1;
    // Every t in [from, to] shows frame m_spanFrame (empty when from > to).
    float m_spanFrom = 1.0f;
    float m_spanTo = 0.0f;
    int m_spanFrame = -1;
    // Every elapsed time in [from, to] has its t within that span, for this duration.
    float m_elapsedFrom = 1.0f;
    float m_elapsedTo = 0.0f;
    float m_spanDuration = 0.0f;
    float m_loops = 0.0f;
    std::size_t m_endCount = 0;
    // What update reads of the animation, kept here so a step touches only
    // this action: short animations' ends are copied, longer ones' borrowed.
    static constexpr std::size_t kKeptEnds = 8;
    const float* m_ends = nullptr;
    float m_keptEnds[kKeptEnds] = {};
    SpriteFrame* m_keptFrames[kKeptEnds] = {};
    // 1 / the loop's units, and a little under 1 / the loops (0 when spans are not guessed).
    double m_unitScale = 0.0;
    double m_spanScale = 0.0;

    Animation* m_animation;
    SpriteFrame* m_originalFrame = nullptr;
    // The target of the running start and its cast (null when stopped).
    Node* m_spriteOf = nullptr;
    Sprite* m_sprite = nullptr;
};

} // namespace pf
