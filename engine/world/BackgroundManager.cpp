#include "world/BackgroundManager.h"

#include "pf/test/Harness.h"

namespace vantelo_mzk {

namespace {
BackgroundManager* s_backgroundManager = nullptr;
}

BackgroundManager* BackgroundManager::sharedManager()
{
    if (!s_backgroundManager) {
        s_backgroundManager = new BackgroundManager();
        pf::SingletonRegistry::add(&s_backgroundManager, pf::SingletonRegistry::kServices, [] {
            delete s_backgroundManager;
            s_backgroundManager = nullptr;
        });
    }
    return s_backgroundManager;
}

void BackgroundManager::update(float /*dt*/) {}

} // namespace vantelo_mzk
