/*
 * Defines the two frame event type names and copies an event's type, label, bone and animation
 * state; the clone sets no target or dispatcher.
 */
#include "skeletal/events/FrameEvent.h"

namespace skeletal {

const std::string FrameEvent::ANIMATION_FRAME_EVENT = "skeletal.events.FrameEvent.ANIMATION_FRAME_EVENT";
const std::string FrameEvent::BONE_FRAME_EVENT = "skeletal.events.FrameEvent.BONE_FRAME_EVENT";

FrameEvent* FrameEvent::clone() const
{
    auto* copy = new FrameEvent(getType());
    copy->setFrameLabel(_frameLabel);
    copy->setBone(_bone);
    copy->setAnimationState(_animationState);
    return copy;
}

} // namespace skeletal
