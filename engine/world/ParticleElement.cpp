#include "world/ParticleElement.h"

#include "core/GameManager.h"

#include "pf/nodes/ParticleSystem.h"

namespace vantelo_mzk {

void ParticleElement::setFile(const std::string& name)
{
    m_file = "particles/" + name + ".png";
}

pf::ParticleSystem* ParticleElement::getParticle() const
{
    GameManager* game = GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    pf::ParticleSystem* particles =
        pf::ParticleSystem::createWithTotalParticles(static_cast<unsigned int>(m_quantity > 0 ? m_quantity : 0));
    if (!particles) return nullptr;
    particles->setDuration(0.1f);
    particles->setLife(0.8f);
    particles->setLifeVar(0.8f);
    particles->setStartSize(m_startSize * scale);
    particles->setStartSizeVar(2.0f * scale);
    particles->setEmissionRate(static_cast<float>(m_quantity) / 0.1f);
    particles->setStartColor(m_startColor);
    particles->setEndColor(m_endColor);
    return particles;
}

} // namespace vantelo_mzk
