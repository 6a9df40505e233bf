#include "world/ParticleManager.h"

#include "world/ParticleModel.h"

#include "pf/base/Dictionary.h"
#include "pf/test/Harness.h"

namespace vantelo_mzk {

namespace {
ParticleManager* s_particleManager = nullptr;
}

ParticleManager* ParticleManager::sharedManager()
{
    if (!s_particleManager) {
        s_particleManager = new ParticleManager();
        pf::SingletonRegistry::add(&s_particleManager, pf::SingletonRegistry::kCaches, [] {
            delete s_particleManager;
            s_particleManager = nullptr;
        });
    }
    return s_particleManager;
}

ParticleManager::ParticleManager() : m_models(new pf::Dictionary()) {}

ParticleManager::~ParticleManager()
{
    pf::safeRelease(m_models);
}

ParticleModel* ParticleManager::getParticleModel(const std::string& name) const
{
    return dynamic_cast<ParticleModel*>(m_models->objectForKey(name));
}

void ParticleManager::addParticleModel(ParticleModel* model)
{
    if (model) m_models->setObject(model, model->getName());
}

} // namespace vantelo_mzk
