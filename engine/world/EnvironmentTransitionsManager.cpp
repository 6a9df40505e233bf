#include "world/EnvironmentTransitionsManager.h"

#include "pf/test/Harness.h"

namespace vantelo_mzk {

namespace {
EnvironmentTransitionsManager* s_transitionsManager = nullptr;
}

EnvironmentTransitionsManager* EnvironmentTransitionsManager::sharedManager()
{
    if (!s_transitionsManager) {
        s_transitionsManager = new EnvironmentTransitionsManager();
        pf::SingletonRegistry::add(&s_transitionsManager, pf::SingletonRegistry::kServices, [] { deleteManager(); });
    }
    return s_transitionsManager;
}

void EnvironmentTransitionsManager::deleteManager()
{
    delete s_transitionsManager;
    s_transitionsManager = nullptr;
}

void EnvironmentTransitionsManager::doEnvironmentTransition(int type)
{
    m_requested.push_back(type);
}

void EnvironmentTransitionsManager::update(float /*dt*/) {}

} // namespace vantelo_mzk
