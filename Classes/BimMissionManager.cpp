/*
 * Creates the manager on first use and looks up first rewards by mission id. Lookups fail until
 * setFirstRewards has filled the table.
 */
#include "BimMissionManager.h"

#include "pf/test/Harness.h"

namespace {
BimMissionManager* s_sharedMissionManager = nullptr;
}

BimMissionManager* BimMissionManager::getInstance()
{
    if (!s_sharedMissionManager) {
        s_sharedMissionManager = new BimMissionManager();
        pf::SingletonRegistry::addDeleting(s_sharedMissionManager, pf::SingletonRegistry::kServices);
    }
    return s_sharedMissionManager;
}

// No missions are held yet, so there is nothing to complete or reload.
void BimMissionManager::skipMission(BimMission*) {}

void BimMissionManager::allReset() {}

bool BimMissionManager::getFirstRewardValue(int missionId, float& value) const
{
    const auto found = m_firstRewards.find(missionId);
    if (found == m_firstRewards.end()) return false;
    // Written only on a hit, so after false the caller's variable keeps its earlier value.
    value = found->second;
    return true;
}
