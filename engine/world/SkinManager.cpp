#include "world/SkinManager.h"

#include "world/SkinModel.h"

#include "pf/base/Dictionary.h"
#include "pf/test/Harness.h"

namespace vantelo_mzk {

namespace {
SkinManager* s_skinManager = nullptr;
}

SkinManager* SkinManager::sharedManager()
{
    if (!s_skinManager) {
        s_skinManager = new SkinManager();
        pf::SingletonRegistry::add(&s_skinManager, pf::SingletonRegistry::kCaches, [] {
            delete s_skinManager;
            s_skinManager = nullptr;
        });
    }
    return s_skinManager;
}

SkinManager::SkinManager() : m_models(new pf::Dictionary()) {}

SkinManager::~SkinManager()
{
    pf::safeRelease(m_models);
}

SkinModel* SkinManager::getSkinModel(const std::string& name) const
{
    return dynamic_cast<SkinModel*>(m_models->objectForKey(name));
}

void SkinManager::setSkinModel(const std::string& name, SkinModel* model)
{
    if (model) m_models->setObject(model, name);
}

} // namespace vantelo_mzk
