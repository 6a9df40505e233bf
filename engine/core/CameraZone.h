#pragma once
// The freedom zone of the camera's target, in screen points around an origin.

#include "pf/base/Geometry.h"

namespace vantelo_mzk {

class CameraZone {
public:
    CameraZone() = default;
    CameraZone(const pf::Point& zoneOrigin, float zoneLeft, float zoneRight, float zoneTop, float zoneBottom)
        : origin(zoneOrigin), left(zoneLeft), right(zoneRight), top(zoneTop), bottom(zoneBottom)
    {
    }

    pf::Point origin;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

} // namespace vantelo_mzk
