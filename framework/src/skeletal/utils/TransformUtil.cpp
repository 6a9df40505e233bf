/*
 * Builds affine matrices from a pose's scales, skews and position, and inverts a parent's matrix
 * to carry a child's position into that parent's space. The parent matrix passes through the one
 * static _helpMatrix, so two threads must not convert poses at once. Skew differences are wrapped
 * by formatRadian on the way out.
 */
#include "skeletal/utils/TransformUtil.h"

#include "skeletal/objects/SkelTransform.h"

#include <cmath>

namespace skeletal {

const float TransformUtil::PI = 3.1415927f;
const float TransformUtil::HALF_PI = 1.5707964f;
const float TransformUtil::DOUBLE_PI = 6.2831855f;

pf::AffineTransform TransformUtil::_helpMatrix = pf::AffineTransform::identity();

void TransformUtil::transformToMatrix(const SkelTransform& transform, pf::AffineTransform& matrix)
{
    matrix.a = transform.scaleX * std::cos(transform.skewY);
    matrix.b = transform.scaleX * std::sin(transform.skewY);
    matrix.c = -transform.scaleY * std::sin(transform.skewX);
    matrix.d = transform.scaleY * std::cos(transform.skewX);
    matrix.tx = transform.x;
    matrix.ty = transform.y;
}

float TransformUtil::formatRadian(float radian)
{
    // Inside one turn the remainder is the value itself: no call needed.
    if (!(std::fabs(radian) < DOUBLE_PI)) radian = std::fmod(radian, DOUBLE_PI);
    // One correction is enough because the value now lies strictly within one turn of zero: 4.0
    // becomes about -2.283.
    if (radian > PI) radian -= DOUBLE_PI;
    if (radian < -PI) radian += DOUBLE_PI;
    return radian;
}

void TransformUtil::transformPointWithParent(SkelTransform& transform, const SkelTransform& parent)
{
    transformToMatrix(parent, _helpMatrix);
    _helpMatrix = pf::affineTransformInvert(_helpMatrix);
    // Copied first, since transform.x is overwritten before the new y is computed from the old x.
    float x = transform.x;
    float y = transform.y;
    transform.x = _helpMatrix.a * x + _helpMatrix.c * y + _helpMatrix.tx;
    transform.y = _helpMatrix.b * x + _helpMatrix.d * y + _helpMatrix.ty;
    transform.skewX = formatRadian(transform.skewX - parent.skewX);
    transform.skewY = formatRadian(transform.skewY - parent.skewY);
}

} // namespace skeletal
