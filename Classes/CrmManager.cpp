/*
 * Creates the manager on first use and leaves its deletion to the singleton registry; adding and
 * saving do nothing.
 */
#include "CrmManager.h"

#include "pf/test/Harness.h"

namespace {
CrmManager* s_sharedCrmManager = nullptr;
}

CrmManager* CrmManager::getInstance()
{
    if (!s_sharedCrmManager) {
        s_sharedCrmManager = new CrmManager();
        pf::SingletonRegistry::addDeleting(s_sharedCrmManager, pf::SingletonRegistry::kServices);
    }
    return s_sharedCrmManager;
}

// Nothing is counted or reported yet.
void CrmManager::addItemsDelta() {}

void CrmManager::save() {}
