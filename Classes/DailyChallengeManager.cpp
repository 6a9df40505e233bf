/*
 * Turns the save document's challenge rows into records that can be looked up by type. Lookups
 * find nothing until updateData has run, and each run rebuilds the table from the current rows.
 */
#include "DailyChallengeManager.h"

#include "BGameSaveDocument.h"
#include "DailyChallengeData.h"
#include "KZFormat.h"
#include "pf/base/Dictionary.h"
#include "pf/test/Harness.h"

#include <string>

namespace {
DailyChallengeManager* s_sharedDailyChallengeManager = nullptr;
}

DailyChallengeManager* DailyChallengeManager::sharedDailyChallengeManager()
{
    if (!s_sharedDailyChallengeManager) {
        s_sharedDailyChallengeManager = new DailyChallengeManager();
        pf::SingletonRegistry::add(&s_sharedDailyChallengeManager, pf::SingletonRegistry::kServices, [] {
            DailyChallengeManager* manager = s_sharedDailyChallengeManager;
            // Cleared before the release, so code running during destruction cannot be handed the
            // dying manager.
            s_sharedDailyChallengeManager = nullptr;
            manager->release();
        });
    }
    return s_sharedDailyChallengeManager;
}

DailyChallengeManager::DailyChallengeManager() : m_challengeData(new pf::Dictionary()) {}

DailyChallengeManager::~DailyChallengeManager()
{
    pf::safeRelease(m_challengeData);
}

void DailyChallengeManager::updateData()
{
    // Emptied before the checks, so a missing or malformed catalogue leaves no old challenges
    // behind.
    m_challengeData->removeAllObjects();
    const Json::Value& rows = BGameSaveDocument::sharedDocument()->getDailyChallenges();
    if (!rows.isArray()) {
        if (!rows.isNull()) kz::log("DailyChallengeManager: the challenge catalogue is not a list");
        return;
    }
    for (const Json::Value& row : rows) {
        auto* data = new DailyChallengeData(row);
        // The key is the type in decimal, so type 3 is stored under "3"; getDailyChallengeData
        // must build it the same way.
        m_challengeData->setObject(data, std::to_string(data->getType()));
        // Drops the reference from new, leaving the dictionary as owner.
        data->release();
    }
}

DailyChallengeData* DailyChallengeManager::getDailyChallengeData(int type) const
{
    return static_cast<DailyChallengeData*>(m_challengeData->objectForKey(std::to_string(type)));
}
