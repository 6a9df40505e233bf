/*
 * Holds the missions on offer: addMissionAvailable() resets a mission as it enters, and
 * selectMission() removes the subclass's pick and marks it current.
 */
#include "missions/KZMissionSelector.h"

#include "missions/KZMission.h"

#include <algorithm>

namespace kz {

void KZMissionSelector::addMissionAvailable(KZMission* mission)
{
    // A duplicate returns before the reset, so its progress is kept.
    if (std::find(m_available.begin(), m_available.end(), mission) != m_available.end()) return;
    mission->reset();
    m_available.push_back(mission);
}

KZMission* KZMissionSelector::selectMission(std::vector<KZMission*>& current)
{
    KZMission* mission = getNextAvailableMission(current, m_available);
    if (!mission) return nullptr;
    auto found = std::find(m_available.begin(), m_available.end(), mission);
    if (found != m_available.end()) m_available.erase(found);
    mission->select();
    return mission;
}

} // namespace kz
