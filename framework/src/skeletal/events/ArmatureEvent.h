#pragma once
// Raised by an armature after it re-sorts its slots' drawing order.

#include "skeletal/events/Event.h"

namespace skeletal {

class ArmatureEvent : public Event {
public:
    static const std::string Z_ORDER_UPDATED;

    explicit ArmatureEvent(const std::string& type) : Event(type, "skeletal.events.ArmatureEvent") {}

    ArmatureEvent* clone() const { return new ArmatureEvent(getType()); }
};

} // namespace skeletal
