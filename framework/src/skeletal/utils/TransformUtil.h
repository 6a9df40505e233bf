#pragma once
// Angle and matrix helpers shared by the skeletal runtime, in single precision.

#include "pf/base/Geometry.h"

namespace skeletal {

class SkelTransform;

class TransformUtil {
public:
    // 32-bit float roundings of pi, pi/2 and 2 pi.
    static const float PI;
    static const float HALF_PI;
    static const float DOUBLE_PI;

    // Scratch matrix of transformPointWithParent.
    static pf::AffineTransform _helpMatrix;

    static void transformToMatrix(const SkelTransform& transform, pf::AffineTransform& matrix);
    // Brings an angle into [-pi, pi].
    static float formatRadian(float radian);
    // Re-expresses a skeleton-space pose relative to a parent pose (position and skews; scales are kept).
    static void transformPointWithParent(SkelTransform& transform, const SkelTransform& parent);
};

} // namespace skeletal
