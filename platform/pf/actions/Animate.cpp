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

void Animate::update(float t)
{
    if (!m_animation || m_animation->getFrames().empty()) return;
    const float loops = static_cast<float>(m_animation->getLoops());
    float inLoop = t * loops;
    if (t < 1.0f) inLoop -= std::floor(inLoop);
    // Frame i covers [start_i, start_i + units_i) of the loop's units.
    const float units = inLoop * m_animation->getTotalDelayUnits();
    const std::vector<AnimationFrame*>& frames = m_animation->getFrames();
    int index = static_cast<int>(frames.size()) - 1;
    float start = 0.0f;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        start += frames[i]->getDelayUnits();
        if (units < start) {
            index = static_cast<int>(i);
            break;
        }
    }
    showFrame(index);
}

void Animate::showFrame(int index)
{
    if (!m_animation || index < 0 || index >= static_cast<int>(m_animation->getFrames().size())) return;
    if (index == m_currentFrame) return;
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
