#pragma once
// The side of the player that touches a level object.

namespace vantelo_mzk {

enum CollideSide {
    kCollideSideTop = 1,
    kCollideSideBottom = 2,
    kCollideSideRight = 3,
    kCollideSideLeft = 4,
};

} // namespace vantelo_mzk
