#pragma once
// The game's mission manager. For now only the entries the shop and the
// social login reach; the missions themselves come with the progression.

class BimMission;

class BimMissionManager {
public:
    static BimMissionManager* getInstance();

    // Completes a mission bought with the skip item.
    void skipMission(BimMission* mission);
    // Reloads the missions and their counters from the save.
    void allReset();

private:
    BimMissionManager() = default;
};
