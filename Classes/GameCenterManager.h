#pragma once
// The game's achievements manager. For now only the entries the save and the
// catalogue call; definitions, counters and reports come with the
// achievements connector.

#include <json/value.h>

#include <string>

class GameCenterManager {
public:
    static const char* const VehiclesUpgradesAchievement; // "tundrabolt_upgrade_01"

    static GameCenterManager* sharedGameCenterManager();

    // Takes the achievement definitions of the default data.
    void loadWithJSON(const Json::Value& definitions);
    void incrementAchievement(const std::string& id, int delta, bool save);

private:
    GameCenterManager() = default;
};
