#pragma once
// One emitter of a particle effect: texture, colours, count and size; makes
// a new engine particle system on each request.

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <string>

namespace pf {
class ParticleSystem;
}

namespace vantelo_mzk {

class ParticleElement : public pf::Ref {
public:
    ParticleElement() = default;

    virtual pf::Color4F getStartColor() const { return m_startColor; }
    virtual pf::Color4F getEndColor() const { return m_endColor; }
    virtual int getQuantity() const { return m_quantity; }
    virtual void setQuantity(int quantity) { m_quantity = quantity; }
    virtual float getStartSize() const { return m_startSize; }
    virtual void setStartSize(float size) { m_startSize = size; }

    void setFile(const std::string& name);
    const std::string& getFile() const { return m_file; }
    // A new particle system, autoreleased.
    pf::ParticleSystem* getParticle() const;

private:
    pf::Color4F m_startColor{0, 0, 0, 0};
    pf::Color4F m_endColor{0, 0, 0, 0};
    int m_quantity = 0;
    float m_startSize = 8.0f;
    std::string m_file;
};

} // namespace vantelo_mzk
