#pragma once
// A pivot or offset in skeleton units.

namespace skeletal {

class Point {
public:
    float x = 0.0f;
    float y = 0.0f;

    Point() = default;
    Point(float px, float py) : x(px), y(py) {}
};

} // namespace skeletal
