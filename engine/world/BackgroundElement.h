#pragma once
// One decoration a background layer may place in each of its segments: the
// frame, where it goes (meaning by layer type) and its chance per segment.

#include <string>

namespace vantelo_mzk {

class BackgroundElement {
public:
    std::string sprite;
    float x = 0.0f;
    float y = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    // 0 to 1, compared with a uniform draw in [0, 1).
    float frequence = 0.0f;
};

} // namespace vantelo_mzk
