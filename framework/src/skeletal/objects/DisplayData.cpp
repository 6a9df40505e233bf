/*
 * Defines the two type strings once, for every includer to share.
 */
#include "skeletal/objects/DisplayData.h"

namespace skeletal {

const std::string DisplayData::ARMATURE = "armature";
const std::string DisplayData::IMAGE = "image";

} // namespace skeletal
