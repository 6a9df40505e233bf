/*
 * Defines the type strings of animation events, which dispatch compares by content, and the
 * event's access to its state. The state is a plain pointer without a reference, so it must
 * outlive the event and its clones.
 */
#include "skeletal/events/AnimationEvent.h"

#include "skeletal/animation/AnimationState.h"

#include <cassert>

namespace skeletal {

const std::string AnimationEvent::FADE_IN = "skeletal.events.AnimationEvent.FADE_IN";
const std::string AnimationEvent::FADE_OUT = "skeletal.events.AnimationEvent.FADE_OUT";
const std::string AnimationEvent::START = "skeletal.events.AnimationEvent.START";
const std::string AnimationEvent::COMPLETE = "skeletal.events.AnimationEvent.COMPLETE";
const std::string AnimationEvent::LOOP_COMPLETE = "skeletal.events.AnimationEvent.LOOP_COMPLETE";
const std::string AnimationEvent::FADE_IN_COMPLETE = "skeletal.events.AnimationEvent.FADE_IN_COMPLETE";
const std::string AnimationEvent::FADE_OUT_COMPLETE = "skeletal.events.AnimationEvent.FADE_OUT_COMPLETE";

AnimationEvent::AnimationEvent(const std::string& type) : Event(type, "skeletal.events.AnimationEvent") {}

const std::string& AnimationEvent::getMovementID() const
{
    // Static because a reference is returned; it serves builds without assertions when no state is
    // set.
    static const std::string none;
    assert(_animationState);
    return _animationState ? _animationState->getName() : none;
}

AnimationEvent* AnimationEvent::clone() const
{
    // Nothing here keeps hold of the copy, so it is the caller's to release.
    auto* copy = new AnimationEvent(getType());
    copy->setAnimationState(_animationState);
    return copy;
}

} // namespace skeletal
