#pragma once
// Raised by an animation state: fading, start, loop and clip completion.

#include "skeletal/events/Event.h"

namespace skeletal {

class AnimationState;

class AnimationEvent : public Event {
public:
    static const std::string FADE_IN;
    static const std::string FADE_OUT;
    static const std::string START;
    static const std::string COMPLETE;
    static const std::string LOOP_COMPLETE;
    static const std::string FADE_IN_COMPLETE;
    static const std::string FADE_OUT_COMPLETE;

    explicit AnimationEvent(const std::string& type);

    virtual AnimationState* getAnimationState() const { return _animationState; }
    virtual void setAnimationState(AnimationState* state) { _animationState = state; }

    // The clip name of the event's state (which must be set).
    const std::string& getMovementID() const;
    // The listening target, not the armature that raised the event (that is the dispatcher).
    EventDispatcher* getArmature() const { return getTarget(); }
    // A new event of the same type and state, without dispatcher and target.
    AnimationEvent* clone() const;

private:
    AnimationState* _animationState = nullptr;
};

} // namespace skeletal
