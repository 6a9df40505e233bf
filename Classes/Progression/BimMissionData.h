#pragma once
// The game's missions, read once from the table "missions.csv": a header
// line, then one mission a line as ";"-separated fields (id, description,
// stars, type key, comparison, target, and a seventh field only counted).

#include "CSV.h"
#include "missions/KZMissionData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class BimMission;
class BimMissionObjective;
namespace kz {
class KZMissionReward;
}

class BimMissionData : public kz::KZMissionData {
public:
    static const char* const kMissionsFile; // "missions.csv"

    // Reads the table from the engine's search paths.
    BimMissionData();
    // Reads the given text instead (tests, a table from elsewhere).
    explicit BimMissionData(const std::string& text);
    ~BimMissionData() override;

    // The missions of the first successful read; the same objects each time.
    std::map<int, kz::KZMission*> getMissions() override;
    // Mission states are not stored: the slots and the completed list stand
    // for them.
    void save(std::vector<kz::KZMission*>&, std::vector<kz::KZMission*>&) override {}
    int getNumberOfMissionsNeeded() override { return 3; }

private:
    void readTable();
    bool readRow(const std::string& cell);

    csvpp::CSV m_csv;
    std::vector<csvpp::Row> m_rows;
    std::map<int, kz::KZMission*> m_cache;
    std::vector<std::unique_ptr<BimMission>> m_missions;
    std::vector<std::unique_ptr<BimMissionObjective>> m_objectives;
    std::vector<std::unique_ptr<kz::KZMissionReward>> m_rewards;
};
