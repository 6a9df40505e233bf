#include "world/TileReference.h"

#include "world/Environment.h"

namespace vantelo_mzk {

TileReference::TileReference(Environment* environment, const std::string& tileName)
    : tileName(tileName), environment(environment)
{
    plistFileName = "tiles_" + (environment ? environment->getName() : std::string()) + ".plist";
}

} // namespace vantelo_mzk
