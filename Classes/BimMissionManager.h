#pragma once
// The game's mission manager. For now no missions are held: the entries the
// shop, the social login, the run and the old-save upgrade reach, and the
// first reward of each known mission.

#include <map>

class BimMission;

class BimMissionManager {
public:
    static BimMissionManager* getInstance();
    // Completes a mission bought with the skip item.
    void skipMission(BimMission* mission);
    // Reloads the missions and their counters from the save.
    void allReset();
    void load() {}
    void updateAllObjectives() {}
    void checkMissions() {}
    void reset() {}

    // The value of the mission's first reward; false for a mission the table
    // does not know.
    bool getFirstRewardValue(int missionId, float& value) const;
    // The mission table's first rewards by mission id.
    void setFirstRewards(const std::map<int, float>& rewards) { m_firstRewards = rewards; }

private:
    BimMissionManager() = default;

    std::map<int, float> m_firstRewards;
};
