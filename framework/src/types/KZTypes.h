/*
 * These records are aggregates without default values, so a local declared without braces holds
 * indeterminate floats until it is filled. The builders fill them in argument order and check
 * nothing. The toEngine and fromEngine overloads are picked by argument type and return
 * independent copies, so later changes on one side do not reach the other.
 */
#pragma once
// The framework's plain point, size, rectangle and segment records, their
// builders, and conversions to and from the engine's geometry.

#include "pf/base/Geometry.h"

namespace kz {

struct KZPoint {
    float x;
    float y;
};

struct KZSize {
    float width;
    float height;
};

struct KZRect {
    KZPoint origin;
    KZSize size;
};

struct KZSegment {
    KZPoint first;
    KZPoint second;
};

inline KZPoint KZPointMake(float x, float y)
{
    return KZPoint{x, y};
}

inline KZSize KZSizeMake(float width, float height)
{
    return KZSize{width, height};
}

// Takes an origin and a size, not two corners: (10, 20, 30, 40) reaches to x 40 and y 60.
inline KZRect KZRectMake(float x, float y, float width, float height)
{
    return KZRect{{x, y}, {width, height}};
}

inline KZRect KZRectMake2(float x, float y, float width, float height)
{
    return KZRectMake(x, y, width, height);
}

// Both ends are absolute positions, and their order is kept.
inline KZSegment KZSegmenMake(float x1, float y1, float x2, float y2)
{
    return KZSegment{{x1, y1}, {x2, y2}};
}

inline KZSegment KZSegmenMake2(float x1, float y1, float x2, float y2)
{
    return KZSegmenMake(x1, y1, x2, y2);
}

inline pf::Point toEngine(const KZPoint& p)
{
    return pf::Point(p.x, p.y);
}

inline pf::Size toEngine(const KZSize& s)
{
    return pf::Size(s.width, s.height);
}

inline pf::Rect toEngine(const KZRect& r)
{
    return pf::Rect(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

inline KZPoint fromEngine(const pf::Point& p)
{
    return KZPoint{p.x, p.y};
}

inline KZSize fromEngine(const pf::Size& s)
{
    return KZSize{s.width, s.height};
}

inline KZRect fromEngine(const pf::Rect& r)
{
    return KZRect{{r.origin.x, r.origin.y}, {r.size.width, r.size.height}};
}

} // namespace kz
