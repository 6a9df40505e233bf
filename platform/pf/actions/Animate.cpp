#include "pf/actions/Animate.h"

#include "pf/base/CachedCast.h"
#include "pf/base/Log.h"
#include "pf/nodes/Animation.h"
#include "pf/nodes/AnimationFrame.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace pf {

Animate* Animate::create(Animation* animation)
{
    if (!animation) {
        log("pf: Animate without an animation");
        return nullptr;
    }
    auto* action = new Animate(animation);
    action->autorelease();
    return action;
}

Animate::Animate(Animation* animation) : ActionInterval(durationOf(animation)), m_animation(animation)
{
    if (m_animation) m_animation->retain();
}

Animate::~Animate()
{
    safeRelease(m_originalFrame);
    safeRelease(m_animation);
}

float Animate::durationOf(const Animation* animation)
{
    return animation ? animation->getDuration() * static_cast<float>(animation->getLoops()) : 0.0f;
}

void Animate::startWithTarget(Node* target)
{
    // The animation may have been changed since this action was made: the
    // kept timing notices, and gives the same sum of units as the animation.
    if (!m_timingKept || m_timingSeen != Animation::timingChanges()) refreshTiming();
    if (m_animation) {
        const float units = m_endCount > 0 ? m_ends[m_endCount - 1] : 0.0f;
        setDuration(units * m_animation->getDelayPerUnit() * m_loops);
    } else {
        setDuration(0.0f);
    }
    ActionInterval::startWithTarget(target);
    m_currentFrame = -1;
    safeRelease(m_originalFrame);
    // Cast at every start: the node may be a new one where an old one was.
    m_spriteOf = target;
    m_sprite = cachedCast<Sprite>(target);
    Sprite* sprite = m_sprite;
    if (!sprite) {
        log("pf: Animate runs on a node that is not a sprite; no frame is shown");
        return;
    }
    if (m_animation && m_animation->getRestoreOriginalFrame()) {
        m_originalFrame = sprite->displayFrame();
        if (m_originalFrame) m_originalFrame->retain();
    }
    showFrame(0);
}

void Animate::stop()
{
    Sprite* sprite = targetSprite();
    if (sprite && m_originalFrame) sprite->setDisplayFrame(m_originalFrame);
    safeRelease(m_originalFrame);
    ActionInterval::stop();
    m_spriteOf = nullptr;
    m_sprite = nullptr;
}

Sprite* Animate::targetSprite()
{
    // The target set apart from a start (setTarget) is cast on its own.
    Node* target = getTarget();
    return target == m_spriteOf ? m_sprite : cachedCast<Sprite>(target);
}

void Animate::refreshTiming()
{
    m_timingSeen = Animation::timingChanges();
    m_timingKept = true;
    m_ends = nullptr;
    m_endCount = 0;
    m_loops = 0.0f;
    m_unitScale = 0.0;
    m_spanScale = 0.0;
    forgetSpan();
    if (!m_animation) return;
    m_animation->noteTimingRead();
    m_loops = static_cast<float>(m_animation->getLoops());
    const std::vector<AnimationFrame*>& frames = m_animation->getFrames();
    m_endCount = frames.size();
    if (m_endCount <= kKeptEnds) {
        // The same running sum as the animation's, made here so short ones
        // keep no list; their sprite frames too, borrowed from the frames.
        float units = 0.0f;
        for (std::size_t i = 0; i < m_endCount; ++i) {
            units += frames[i]->getDelayUnits();
            m_keptEnds[i] = units;
            m_keptFrames[i] = frames[i]->getSpriteFrame();
        }
        m_ends = m_keptEnds;
    } else {
        // Stays put until some animation changes, which the next step notices first.
        m_ends = m_animation->getFrameEnds().data();
    }
    // Reciprocals for the guess at where a frame ends (the guess is checked).
    const float total = m_endCount > 0 ? m_ends[m_endCount - 1] : 0.0f;
    if (m_loops > 0.0f && total > 0.0f && std::isfinite(total)) {
        m_unitScale = 1.0 / total;
        m_spanScale = (1.0 - 1.0 / (1 << 20)) / m_loops;
    }
}

float Animate::advance(float dt)
{
    addElapsed(dt);
    const float elapsed = getElapsed();
    const float duration = getDuration();
    // Within the span of elapsed times, t lies within the frame's span: the
    // update would show nothing new, and the step is not the last (t < 1).
    if (elapsed >= m_elapsedFrom && elapsed <= m_elapsedTo && duration == m_spanDuration &&
        m_spanFrame == m_currentFrame && m_timingSeen == Animation::timingChanges())
        return 0.0f;
    const float t = duration > 0.0f ? std::min(1.0f, elapsed / duration) : 1.0f;
    Animate::update(t);
    if (t >= m_spanFrom && t <= m_spanTo && m_spanFrame == m_currentFrame && duration > 0.0f)
        noteElapsedSpan(elapsed, duration);
    return elapsed >= duration ? elapsed - duration : 0.0f;
}

void Animate::noteElapsedSpan(float elapsed, float duration)
{
    // The elapsed times whose t stays within the frame's span: t grows with
    // the elapsed time (a rounded division and a min), so a later time whose
    // t is still in the span bounds them.
    m_elapsedFrom = m_elapsedTo = elapsed;
    m_spanDuration = duration;
    const float u = m_spanTo * duration * (1.0f - 1.0f / (1 << 20));
    if (u > elapsed && std::min(1.0f, u / duration) <= m_spanTo) m_elapsedTo = u;
}

inline int Animate::frameAt(float t, float* loop) const
{
    const std::size_t count = m_endCount;
    float inLoop = t * m_loops;
    if (t < 1.0f) {
        *loop = std::floor(inLoop);
        inLoop -= *loop;
    }
    // Frame i covers [end_(i-1), end_i) of the loop's units.
    const float* ends = m_ends;
    const float units = inLoop * ends[count - 1];
    for (std::size_t i = 0; i < count; ++i)
        if (units < ends[i]) return static_cast<int>(i);
    return static_cast<int>(count) - 1;
}

void Animate::update(float t)
{
    if (!m_timingKept || m_timingSeen != Animation::timingChanges()) refreshTiming();
    if (m_endCount == 0) return;
    // Within the span the frame is known to be the one shown: nothing to do.
    if (t >= m_spanFrom && t <= m_spanTo && m_spanFrame == m_currentFrame) return;
    float loop = 0.0f;
    const int index = frameAt(t, &loop);
    noteSpan(t, loop, index);
    if (index != m_currentFrame) showFrame(index);
}

void Animate::noteSpan(float t, float loop, int index)
{
    // Every step of frameAt rounds monotonically, so within one loop the
    // frame never goes back as t grows: when the frame and loop at t and at
    // some later u are the same, every t' between has them too. u is taken
    // just short of where the exact arithmetic says the frame ends, and
    // checked with frameAt's own operations: at u the loop is the same and
    // the units are still short of the frame's end (they are past its start,
    // being no fewer than at t).
    m_spanFrom = m_spanTo = t;
    m_spanFrame = index;
    if (!(t < 1.0f) || !(m_spanScale > 0.0)) return;
    const float end = m_ends[index];
    if (!std::isfinite(end)) return;
    const float u = static_cast<float>((static_cast<double>(loop) + end * m_unitScale) * m_spanScale);
    if (!(u > t) || !(u < 1.0f)) return;
    float inLoop = u * m_loops;
    const float loopAtU = std::floor(inLoop);
    inLoop -= loopAtU;
    if (loopAtU == loop && inLoop * m_ends[m_endCount - 1] < end) m_spanTo = u;
}

void Animate::showFrame(int index)
{
    if (index == m_currentFrame || index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    // With the timing current (callers take it again after any change), a
    // short animation's frames are the kept ones, and their count the kept count.
    const bool kept = m_timingKept && m_timingSeen == Animation::timingChanges() && m_endCount <= kKeptEnds;
    if (kept ? at >= m_endCount : !m_animation || at >= m_animation->getFrames().size()) return;
    Sprite* sprite = targetSprite();
    if (!sprite) return;
    m_currentFrame = index;
    sprite->setDisplayFrame(kept ? m_keptFrames[at] : m_animation->getFrames()[at]->getSpriteFrame());
}

FiniteTimeAction* Animate::reverse() const
{
    if (!m_animation) return nullptr;
    auto* reversed = static_cast<Animation*>(m_animation->copy());
    std::vector<AnimationFrame*> frames(reversed->getFrames().rbegin(), reversed->getFrames().rend());
    for (AnimationFrame* frame : frames)
        frame->retain();
    reversed->initWithAnimationFrames(frames, reversed->getDelayPerUnit(), reversed->getLoops());
    for (AnimationFrame* frame : frames)
        frame->release();
    Animate* action = create(reversed);
    reversed->release();
    return action;
}

} // namespace pf
