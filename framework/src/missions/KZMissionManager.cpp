/*
 * Runs the cycle of current missions. load() sorts the source's missions by state and tops the
 * current list up through the selector; objectives are then refreshed by type or all together, and
 * checkMissions() turns finished missions to done. validate() pays such a mission and puts the
 * selector's next pick on the list. The lists hold borrowed pointers, so the missions must outlive
 * their use here.
 */
#include "missions/KZMissionManager.h"

#include "missions/KZMission.h"
#include "missions/KZMissionData.h"
#include "missions/KZMissionObjective.h"
#include "missions/KZMissionRewarder.h"
#include "missions/KZMissionSelector.h"

#include <algorithm>
#include <map>

namespace kz {

KZMissionManager::KZMissionManager(KZMissionData* data, KZMissionSelector* selector, KZMissionRewarder* rewarder)
    : m_data(data), m_selector(selector), m_rewarder(rewarder)
{
}

void KZMissionManager::load()
{
    const std::map<int, KZMission*> missions = m_data->getMissions();
    m_current.clear();
    // Emptied first so that a second load() does not offer missions left from the previous one;
    // done missions enter neither list.
    m_selector->reset();
    for (const auto& entry : missions) {
        KZMission* mission = entry.second;
        if (!mission) continue;
        if (mission->getState() == KZMission::MISSION_CURRENT)
            m_current.push_back(mission);
        else if (mission->getState() == KZMission::MISSION_TODO)
            m_selector->addMissionAvailable(mission);
    }
    // With 3 needed and 1 already current, two picks are made; the loop ends early when the
    // selector has none left.
    while (m_current.size() < static_cast<unsigned>(m_data->getNumberOfMissionsNeeded())) {
        KZMission* mission = m_selector->selectMission(m_current);
        if (!mission) break;
        m_current.push_back(mission);
    }
}

void KZMissionManager::save()
{
    m_data->save(m_current, m_validated);
}

KZMission* KZMissionManager::validate(KZMission* mission)
{
    if (!mission || !mission->isSuccessful()) return nullptr;
    m_rewarder->giveRewards(mission->getRewards());
    // Removed before the selector is asked, so that its choice sees only the missions that remain
    // current.
    auto found = std::find(m_current.begin(), m_current.end(), mission);
    if (found != m_current.end()) m_current.erase(found);
    m_validated.push_back(mission);
    KZMission* replacement = m_selector->selectMission(m_current);
    if (replacement) m_current.push_back(replacement);
    return replacement;
}

void KZMissionManager::updateObjectives(const std::string& type)
{
    // update() must not change the current list, since that would invalidate this walk.
    for (KZMission* mission : m_current)
        for (KZMissionObjective* objective : mission->getObjectives())
            if (objective && !objective->isComplete() && objective->hasType(type)) objective->update();
}

void KZMissionManager::updateAllObjectives()
{
    for (KZMission* mission : m_current)
        for (KZMissionObjective* objective : mission->getObjectives())
            if (objective && !objective->isComplete()) objective->update();
}

void KZMissionManager::checkMissions()
{
    for (KZMission* mission : m_current)
        mission->check();
}

bool KZMissionManager::hasSuccessfulMissions() const
{
    for (const KZMission* mission : m_current)
        if (mission->isSuccessful()) return true;
    return false;
}

} // namespace kz
