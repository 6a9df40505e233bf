#pragma once
// One decoration a background layer may place in each of its segments: the
// frame, where it goes (meaning by layer type) and its chance per segment.

#include <string>

namespace pf {
class SpriteFrame;
class SpriteFrameCache;
} // namespace pf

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

    // The frame of that name in the cache, looked up again only when the
    // frame caches changed since it was last found; none when missing.
    pf::SpriteFrame* frameIn(pf::SpriteFrameCache* cache) const;

private:
    mutable const pf::SpriteFrameCache* m_frameCache = nullptr;
    mutable pf::SpriteFrame* m_frame = nullptr; // not owned: valid while the generation holds
    mutable unsigned long m_frameGeneration = 0;
};

} // namespace vantelo_mzk
