/*
 * Applies, joins and inverts affine transforms, with x' = a*x + c*y + tx and y' = b*x + d*y + ty.
 * Translate, rotate and scale act before the existing transform, in its local axes, whereas concat
 * applies its second argument last.
 */
#include "pf/base/Geometry.h"

#include <algorithm>

namespace pf {

Point pointApplyAffineTransform(const Point& p, const AffineTransform& t)
{
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

// The offset is left out, and a mirroring transform can yield a negative size.
Size sizeApplyAffineTransform(const Size& s, const AffineTransform& t)
{
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

Rect rectApplyAffineTransform(const Rect& r, const AffineTransform& t)
{
    // Any corner can become an extreme: a 10 by 20 rectangle at the origin, turned 90 degrees
    // counter-clockwise, spans x -20 to 0 and y 0 to 10.
    const Point corners[4] = {
        pointApplyAffineTransform({r.getMinX(), r.getMinY()}, t),
        pointApplyAffineTransform({r.getMaxX(), r.getMinY()}, t),
        pointApplyAffineTransform({r.getMinX(), r.getMaxY()}, t),
        pointApplyAffineTransform({r.getMaxX(), r.getMaxY()}, t),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform affineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    return AffineTransform::make(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                                 t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                                 t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

AffineTransform affineTransformInvert(const AffineTransform& t)
{
    float det = t.a * t.d - t.b * t.c;
    // A singular transform, such as a scale by 0, comes back unchanged, and the result does not
    // tell the caller so.
    if (det == 0.0f) return t;
    float inv = 1.0f / det;
    return AffineTransform::make(inv * t.d, -inv * t.b, -inv * t.c, inv * t.a, inv * (t.c * t.ty - t.d * t.tx),
                                 inv * (t.b * t.tx - t.a * t.ty));
}

AffineTransform affineTransformTranslate(const AffineTransform& t, float tx, float ty)
{
    // The step is scaled by t: with a = 2 and c = 0, moving by 5 in x adds 10 to tx.
    return AffineTransform::make(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

AffineTransform affineTransformRotate(const AffineTransform& t, float angle)
{
    float s = std::sin(angle);
    float c = std::cos(angle);
    return AffineTransform::make(t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx,
                                 t.ty);
}

AffineTransform affineTransformScale(const AffineTransform& t, float sx, float sy)
{
    return AffineTransform::make(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

} // namespace pf
