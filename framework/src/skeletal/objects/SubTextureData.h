#pragma once
// One rectangle of a texture atlas, in atlas units.

#include "pf/base/Ref.h"

namespace skeletal {

class SubTextureData : public pf::Ref {
public:
    SubTextureData() = default;
    SubTextureData(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

} // namespace skeletal
