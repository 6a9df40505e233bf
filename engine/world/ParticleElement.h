#pragma once
// One emitter of a particle effect: texture, colours, count and size. Each
// request makes a new engine particle system with the one shared shape: a
// 0.1 s burst in every direction, falling and fading out.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <string>

namespace pf {
class ParticleSystem;
}

namespace vantelo_mzk {

class ParticleElement : public pf::Ref {
public:
    static constexpr float kDefaultStartSize = 8.0f;
    // No effect needs more; a larger count is refused by the loader.
    static constexpr int kMaxQuantity = 10000;

    ParticleElement() = default;

    virtual pf::Color4F getStartColor() const { return m_startColor; }
    virtual pf::Color4F getEndColor() const { return m_endColor; }
    virtual int getQuantity() const { return m_quantity; }
    virtual void setQuantity(int quantity) { m_quantity = quantity; }
    virtual float getStartSize() const { return m_startSize; }
    virtual void setStartSize(float size) { m_startSize = size; }

    // The texture file becomes "particles/<name>.png".
    void setFile(const std::string& name);
    const std::string& getFile() const { return m_file; }
    // "RRGGBB": opaque at birth, transparent at death. A pair that is
    // missing or not hexadecimal reads as 0.
    void setColor(const std::string& text);
    // A new particle system, autoreleased (main thread).
    pf::ParticleSystem* getParticle() const;

private:
    pf::Color4F m_startColor{0, 0, 0, 0};
    pf::Color4F m_endColor{0, 0, 0, 0};
    int m_quantity = 0;
    float m_startSize = kDefaultStartSize;
    std::string m_file;
};

} // namespace vantelo_mzk
