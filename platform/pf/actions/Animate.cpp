#include "pf/actions/Animate.h"

#include "pf/base/Log.h"
#include "pf/nodes/Animation.h"
#include "pf/nodes/AnimationFrame.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrame.h"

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
    // The animation may have been changed since this action was made.
    setDuration(durationOf(m_animation));
    ActionInterval::startWithTarget(target);
    m_currentFrame = -1;
    safeRelease(m_originalFrame);
    auto* sprite = dynamic_cast<Sprite*>(target);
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
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    if (sprite && m_originalFrame) sprite->setDisplayFrame(m_originalFrame);
    safeRelease(m_originalFrame);
    ActionInterval::stop();
}

void Animate::refreshTiming()
{
    m_timingSeen = Animation::timingChanges();
    m_timingKept = true;
    m_ends = nullptr;
    m_endCount = 0;
    m_loops = 0.0f;
    if (!m_animation) return;
    m_loops = static_cast<float>(m_animation->getLoops());
    const std::vector<AnimationFrame*>& frames = m_animation->getFrames();
    m_endCount = frames.size();
    if (m_endCount <= kKeptEnds) {
        // The same running sum as the animation's, made here so short ones keep no list.
        float units = 0.0f;
        for (std::size_t i = 0; i < m_endCount; ++i) {
            units += frames[i]->getDelayUnits();
            m_keptEnds[i] = units;
        }
        m_ends = m_keptEnds;
    } else {
        // Stays put until some animation changes, which the next step notices first.
        m_ends = m_animation->getFrameEnds().data();
    }
}

void Animate::update(float t)
{
    if (!m_timingKept || m_timingSeen != Animation::timingChanges()) refreshTiming();
    const std::size_t count = m_endCount;
    if (count == 0) return;
    float inLoop = t * m_loops;
    if (t < 1.0f) inLoop -= std::floor(inLoop);
    // Frame i covers [end_(i-1), end_i) of the loop's units.
    const float* ends = m_ends;
    const float units = inLoop * ends[count - 1];
    int index = static_cast<int>(count) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (units < ends[i]) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index != m_currentFrame) showFrame(index);
}

void Animate::showFrame(int index)
{
    if (index == m_currentFrame) return;
    if (!m_animation || index < 0 || index >= static_cast<int>(m_animation->getFrames().size())) return;
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    if (!sprite) return;
    m_currentFrame = index;
    sprite->setDisplayFrame(m_animation->getFrames()[static_cast<std::size_t>(index)]->getSpriteFrame());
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
