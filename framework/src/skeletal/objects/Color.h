#pragma once
// Four float channels derived from a colour transform.

namespace skeletal {

class Color {
public:
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

} // namespace skeletal
