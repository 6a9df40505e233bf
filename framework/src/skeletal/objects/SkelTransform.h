#pragma once
// The six-number pose used everywhere in the skeletal runtime: position, skews
// in radians and scales, all in single precision.

namespace skeletal {

class SkelTransform {
public:
    float x = 0.0f;
    float y = 0.0f;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    void copy(const SkelTransform& other) { *this = other; }
};

} // namespace skeletal
