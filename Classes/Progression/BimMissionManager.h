#pragma once
// The game's mission manager: three current missions from "missions.csv",
// the mission counters stored under "userData" -> "missionsSave", completion,
// skipping and the level-up hand-off. Its counter feeder turns game events
// into the counters.

#include "missions/KZMissionManager.h"

#include <json/value.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class BimMission;
class BimMissionData;
class BimMissionNotificationListener;
class BimMissionRewarder;
class BimMissionSelector;

namespace kz {
class KZMission;
class KZMissionObjective;
} // namespace kz

class BimMissionManager : public kz::KZMissionManager {
public:
    static const char* const kMissionsSaveKey; // "missionsSave"

    static BimMissionManager* getInstance();

    ~BimMissionManager() override;

    // Counters = a copy of the stored "missionsSave" ({} when it is not an
    // object).
    void init();
    // Writes the counters and saves the document.
    void save();

    bool hasTypeMission(const std::string& key) const;
    // Both write only while a current mission has the key's type.
    void addIntValue(const std::string& key, int n);
    void saveIntValue(const std::string& key, int n);
    // A copy of the counter, or the integer 0 when absent.
    Json::Value getValue(const std::string& key) const;
    // The counter as an integer; absent or not an integer reads as 0.
    int getIntValue(const std::string& key) const;
    // Sets an existing counter to 0 (the key stays).
    void removeValue(const std::string& key);

    // For counters fed every metre or coin: a key (a string that lives as
    // long as the program) looked up by name once; its objectives among the
    // current missions and its stored counter are then kept until the
    // missions or the counters change. The calls by slot do what the calls
    // by name do.
    int counterSlot(const char* key);
    void addSlotValue(int slot, int n);
    void saveSlotValue(int slot, int n);
    void updateSlotObjectives(int slot);

    bool missionIsCompleted(int id) const;
    kz::KZMission* validate(kz::KZMission* mission) override;
    void addCompletedMission(BimMission* mission);
    // Completes a mission bought with the skip item.
    void skipMission(BimMission* mission);
    void levelUpScene();

    // The feeder's per-run reset (game scene entry, each game start).
    void reset();
    // Reloads the counters and the missions, as after a social login.
    void allReset();

    // The value of the mission's first reward; false for a mission the table
    // does not know.
    bool getFirstRewardValue(int missionId, float& value);
    // First rewards by mission id that answer in place of the table's (the
    // old-save upgrade's tests give fractional ones).
    void setFirstRewards(const std::map<int, float>& rewards) { m_firstRewards = rewards; }

    BimMissionData* getMissionData() { return m_missionData.get(); }
    BimMissionNotificationListener* getListener() { return m_listener; }
    const Json::Value& getCounters() const { return m_counters; }

    static BimMissionManager* pSharedMissionManager;

private:
    BimMissionManager(std::unique_ptr<BimMissionData> data, std::unique_ptr<BimMissionSelector> selector,
                      std::unique_ptr<BimMissionRewarder> rewarder);

    std::unique_ptr<BimMissionData> m_missionData;
    std::unique_ptr<BimMissionSelector> m_missionSelector;
    std::unique_ptr<BimMissionRewarder> m_missionRewarder;
    struct CounterSlot {
        std::string name;
        // Of the current missions, in their order, those with the key's type.
        std::vector<kz::KZMissionObjective*> objectives;
        // In m_counters; null while the counter is absent.
        Json::Value* counter = nullptr;
        // Those of the missions and counters the above were taken from.
        unsigned missionsRevision = 0;
        unsigned countersRevision = 0;
    };

    // The slot, brought in line with the current missions and the counters.
    CounterSlot& slot(int index);
    Json::Value* slotCounter(CounterSlot& slot);

    Json::Value m_counters;
    // Changes whenever m_counters is replaced.
    unsigned m_countersRevision = 0;
    std::vector<CounterSlot> m_slots;
    std::unordered_map<const char*, int> m_slotByKey;
    // The current missions as the slots last saw them.
    std::vector<kz::KZMission*> m_slotMissions;
    unsigned m_missionsRevision = 0;
    BimMissionNotificationListener* m_listener = nullptr;
    std::map<int, float> m_firstRewards;
};
