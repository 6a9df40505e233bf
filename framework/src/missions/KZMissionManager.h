#pragma once
// Keeps the current missions: refreshes their objectives, detects completion
// and, on validation, pays the rewards and asks the selector for a
// replacement. The source, selector and rewarder stay the caller's.

#include <string>
#include <vector>

namespace kz {

class KZMission;
class KZMissionData;
class KZMissionRewarder;
class KZMissionSelector;

class KZMissionManager {
public:
    KZMissionManager(KZMissionData* data, KZMissionSelector* selector, KZMissionRewarder* rewarder);
    virtual ~KZMissionManager() = default;

    // Null when the mission is not done; otherwise its replacement (or null
    // when nothing is left), appended to the current list.
    virtual KZMission* validate(KZMission* mission);

    // Rebuilds the current list from the source and fills it up.
    void load();
    void save();
    // Objectives already complete are left alone.
    void updateObjectives(const std::string& type);
    void updateAllObjectives();
    void checkMissions();

    std::vector<KZMission*>& getCurrentMissions() { return m_current; }
    bool hasSuccessfulMissions() const;

protected:
    KZMissionData* m_data;
    KZMissionSelector* m_selector;
    KZMissionRewarder* m_rewarder;
    std::vector<KZMission*> m_current;
    std::vector<KZMission*> m_validated;
};

} // namespace kz
