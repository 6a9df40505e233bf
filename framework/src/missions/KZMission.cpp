/*
 * Moves a mission between to-do, current and done, and resets or tests the objectives it lists.
 * Completion is not noticed by itself: objectives change elsewhere, and check() must be called
 * afterwards to turn the state to done.
 */
#include "missions/KZMission.h"

#include "missions/KZMissionObjective.h"
#include "missions/KZMissionReward.h"

#include <algorithm>

namespace kz {

const int KZMission::MISSION_TODO = 0;
const int KZMission::MISSION_CURRENT = 1;
const int KZMission::MISSION_DONE = 2;

KZMission::KZMission(int id, int state) : m_id(id), m_state(state) {}

void KZMission::addObjective(KZMissionObjective* objective)
{
    if (std::find(m_objectives.begin(), m_objectives.end(), objective) == m_objectives.end())
        m_objectives.push_back(objective);
}

void KZMission::addReward(KZMissionReward* reward)
{
    if (std::find(m_rewards.begin(), m_rewards.end(), reward) == m_rewards.end()) m_rewards.push_back(reward);
}

void KZMission::check()
{
    // A done mission leaves that state only through reset() or select().
    if (m_state == MISSION_DONE) return;
    // Null entries are skipped, so a list of nulls completes the mission just as an empty one
    // does.
    for (KZMissionObjective* objective : m_objectives)
        if (objective && !objective->isComplete()) return;
    m_state = MISSION_DONE;
}

void KZMission::reset()
{
    m_state = MISSION_TODO;
    for (KZMissionObjective* objective : m_objectives)
        if (objective) objective->reset();
}

KZMissionReward* KZMission::getReward(std::string type)
{
    for (KZMissionReward* reward : m_rewards)
        if (reward && reward->getType() == type) return reward;
    return nullptr;
}

} // namespace kz
