#pragma once
// Raised when a clip or a bone's timeline reaches a frame that carries an event name.

#include "skeletal/events/Event.h"

namespace skeletal {

class AnimationState;
class Bone;

class FrameEvent : public Event {
public:
    static const std::string ANIMATION_FRAME_EVENT;
    static const std::string BONE_FRAME_EVENT;

    explicit FrameEvent(const std::string& type) : Event(type, "skeletal.events.FrameEvent") {}

    virtual const std::string& getFrameLabel() const { return _frameLabel; }
    virtual void setFrameLabel(const std::string& label) { _frameLabel = label; }
    virtual Bone* getBone() const { return _bone; }
    virtual void setBone(Bone* bone) { _bone = bone; }
    virtual AnimationState* getAnimationState() const { return _animationState; }
    virtual void setAnimationState(AnimationState* state) { _animationState = state; }

    // The listening target (the raising armature is the dispatcher).
    EventDispatcher* getArmature() const { return getTarget(); }
    FrameEvent* clone() const;

private:
    std::string _frameLabel;
    Bone* _bone = nullptr;
    AnimationState* _animationState = nullptr;
};

} // namespace skeletal
