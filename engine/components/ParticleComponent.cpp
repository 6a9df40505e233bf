/*
 * Registers a component under the particle kind; subclasses decide what start shows.
 */
#include "components/ParticleComponent.h"

#include "components/ComponentKind.h"

namespace vantelo_mzk {

ParticleComponent::ParticleComponent(Object* owner, pf::Dictionary* properties)
    : Component(owner, properties, kComponentKindParticle)
{
}

} // namespace vantelo_mzk
