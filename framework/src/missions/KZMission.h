#pragma once
// An identified mission with its state, objectives and rewards. The data
// source that creates a mission owns it and its objectives and rewards; the
// mission only lists them.

#include <string>
#include <vector>

namespace kz {

class KZMissionObjective;
class KZMissionReward;

class KZMission {
public:
    static const int MISSION_TODO;
    static const int MISSION_CURRENT;
    static const int MISSION_DONE;

    KZMission(int id, int state);
    virtual ~KZMission() = default;

    // Each pointer is listed once.
    void addObjective(KZMissionObjective* objective);
    void addReward(KZMissionReward* reward);

    // Done once every objective is complete (at once without objectives).
    void check();
    // Back to to-do with every objective's progress at 0.
    void reset();
    void select() { m_state = MISSION_CURRENT; }
    void skipMission() { m_state = MISSION_DONE; }

    int getId() const { return m_id; }
    int getState() const { return m_state; }
    bool isSuccessful() const { return m_state == MISSION_DONE; }

    std::vector<KZMissionObjective*>& getObjectives() { return m_objectives; }
    std::vector<KZMissionReward*>& getRewards() { return m_rewards; }
    // The first reward of that type, or null.
    KZMissionReward* getReward(std::string type);

private:
    int m_id;
    int m_state;
    std::vector<KZMissionObjective*> m_objectives;
    std::vector<KZMissionReward*> m_rewards;
};

} // namespace kz
