/*
 * Defines plain value types for 2D geometry and colour, and declares the functions that carry
 * points, sizes and rectangles through a transform. Default values are usable as they stand:
 * points, sizes and rectangles start at zero, a transform at identity and a colour at white,
 * opaque where it has alpha. A rectangle stores only origin and size and derives its edges on each
 * call, so its tests depend on the size not being negative. Float equality is exact throughout,
 * with no tolerance.
 */
#pragma once
// Points, sizes, rectangles and affine transforms in design points (y up).
// Rotation angles elsewhere in the engine are degrees, positive clockwise.

#include <cmath>

namespace pf {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator-() const { return {-x, -y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
    // Two points computed by different routes may differ in the last bit and compare unequal; a
    // NaN coordinate makes a point unequal to itself.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // From (1, 2) to (4, 6) the difference is (-3, -4), so the distance is 5.
    float distance(const Point& o) const { return (*this - o).length(); }
    // Positive when the vectors are less than 90 degrees apart, zero at a right angle and negative
    // beyond it.
    float dot(const Point& o) const { return x * o.x + y * o.y; }
    // Angle of the vector in degrees, counter-clockwise from +x.
    float angleDegrees() const { return std::atan2(y, x) * 180.0f / 3.14159265358979f; }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    Size operator*(float s) const { return {width * s, height * s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    // The lower left corner, as y points up, provided the size is not negative.
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    // With origin 0 and width -10 this gives -10, below getMinX(), and containsPoint() then fails
    // for every point.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges are inside: a point on the border is contained.
    bool containsPoint(const Point& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const
    {
        // Rectangles miss each other when one ends before the other starts on either axis. The
        // comparisons are strict, so touching counts: x ranges 0 to 10 and 10 to 20 intersect if
        // the y ranges meet as well.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// | a c tx |
// | b d ty |
struct AffineTransform {
    // (a, b) is where the unit x vector lands and (c, d) where the unit y vector lands.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    // Empty braces are enough because the member defaults already form the identity.
    static AffineTransform identity() { return {}; }
    // Arguments run down the columns of the matrix, a and b before c and d, not along its rows.
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty)
    {
        AffineTransform t;
        t.a = a; t.b = b; t.c = c; t.d = d; t.tx = tx; t.ty = ty;
        return t;
    }

    // Rounding can leave a transform joined with its inverse slightly off, and it then does not
    // count as identity.
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool operator==(const AffineTransform& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

// A scale of 2 with tx 10 takes (3, 4) to (16, 8).
Point pointApplyAffineTransform(const Point& p, const AffineTransform& t);
Size sizeApplyAffineTransform(const Size& s, const AffineTransform& t);
// Axis-aligned box of the transformed rectangle.
Rect rectApplyAffineTransform(const Rect& r, const AffineTransform& t);
// t1 then t2.
AffineTransform affineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
AffineTransform affineTransformInvert(const AffineTransform& t);
AffineTransform affineTransformTranslate(const AffineTransform& t, float tx, float ty);
// Angle in radians, counter-clockwise.
AffineTransform affineTransformRotate(const AffineTransform& t, float angle);
// Leaves tx and ty as they are, so the scaling is about the local origin.
AffineTransform affineTransformScale(const AffineTransform& t, float sx, float sy);

// Channels are bytes, so a larger integer converted to one wraps: 256 becomes 0.
struct Color3B {
    unsigned char r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(unsigned char pr, unsigned char pg, unsigned char pb) : r(pr), g(pg), b(pb) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
};

// Alpha takes part in equality, so two fully transparent colours with different red values are
// unequal.
struct Color4B {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(unsigned char pr, unsigned char pg, unsigned char pb, unsigned char pa)
        : r(pr), g(pg), b(pb), a(pa) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
};

// Nothing clamps the channels; values outside 0 to 1 are kept.
struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }
};

} // namespace pf
