#pragma once
// Bursts the named particle effect over the whole object when it explodes.

#include "components/ParticleComponent.h"

namespace vantelo_mzk {

class ParticleModel;

class UberCollideParticleComponent : public ParticleComponent {
public:
    UberCollideParticleComponent(Object* owner, pf::Dictionary* properties);
    void start() override;

    ParticleModel* getParticleModel() const { return m_particleModel; }

private:
    // Owned by the particle registry.
    ParticleModel* m_particleModel = nullptr;
};

} // namespace vantelo_mzk
