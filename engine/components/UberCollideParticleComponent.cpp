/*
 * Attaches the particle systems of a named model to the object, spread over its area. The model is
 * looked up once in the constructor and stays null without properties; start then does nothing, as
 * it does for a model with no elements.
 */
#include "components/UberCollideParticleComponent.h"

#include "objects/Object.h"
#include "world/ParticleElement.h"
#include "world/ParticleManager.h"
#include "world/ParticleModel.h"

#include "pf/base/Array.h"
#include "pf/nodes/ParticleSystem.h"

namespace vantelo_mzk {

UberCollideParticleComponent::UberCollideParticleComponent(Object* owner, pf::Dictionary* properties)
    : ParticleComponent(owner, properties)
{
    if (properties)
        m_particleModel = ParticleManager::sharedManager()->getParticleModel(propertyValue(properties, "particle"));
}

void UberCollideParticleComponent::start()
{
    Object* object = getObject();
    pf::Array* elements = m_particleModel ? m_particleModel->getElements() : nullptr;
    if (!object || !elements || elements->count() == 0) return;
    const pf::Size& size = object->getContentSize();
    // Half the size serves as both centre and spread: for a 64 by 32 object the centre is (32,
    // 16), and a variance of (32, 16) covers 0 to 64 across and 0 to 32 up.
    const pf::Point half(size.width / 2.0f, size.height / 2.0f);
    for (pf::Ref* entry : *elements) {
        auto* element = static_cast<ParticleElement*>(entry);
        pf::ParticleSystem* particles = element->getParticle();
        if (!particles) continue;
        particles->setPosition(half);
        particles->setPositionType(pf::kParticlePositionTypeRelative);
        particles->setPosVar(half);
        object->addChild(particles);
    }
}

} // namespace vantelo_mzk
