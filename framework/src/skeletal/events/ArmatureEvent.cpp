/*
 * Supplies the type string that listeners for re-sorted slots register under.
 */
#include "skeletal/events/ArmatureEvent.h"

namespace skeletal {

const std::string ArmatureEvent::Z_ORDER_UPDATED = "skeletal.events.ArmatureEvent.Z_ORDER_UPDATED";

} // namespace skeletal
