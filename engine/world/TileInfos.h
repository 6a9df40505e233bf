#pragma once
// What a tile set says about one global tile id while a brick file is read:
// the frame's name in the environment's sheet and the tile's size in points.

#include "pf/base/Geometry.h"

#include <string>

namespace vantelo_mzk {

struct TileInfos {
    std::string frameName;
    pf::Size size;
};

} // namespace vantelo_mzk
