/*
 * Creates the shared tile reference table on first use and lets the singleton registry tear it
 * down.
 */
#include "world/TileReferencesManager.h"

#include "pf/base/Dictionary.h"
#include "pf/test/Harness.h"

#include <mutex>

namespace vantelo_mzk {

TileReferencesManager* TileReferencesManager::s_sharedManager = nullptr;

TileReferencesManager* TileReferencesManager::sharedManager()
{
    // First use may come from the loader thread while the main thread polls.
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    if (!s_sharedManager) {
        s_sharedManager = new TileReferencesManager();
        // Clearing the pointer after the delete lets a later sharedManager call build and register
        // a fresh table instead of returning a deleted one.
        pf::SingletonRegistry::add(&s_sharedManager, pf::SingletonRegistry::kCaches, [] {
            delete s_sharedManager;
            s_sharedManager = nullptr;
        });
    }
    return s_sharedManager;
}

TileReferencesManager::TileReferencesManager() : tileReferences(new pf::Dictionary()) {}

TileReferencesManager::~TileReferencesManager()
{
    pf::safeRelease(tileReferences);
}

} // namespace vantelo_mzk
