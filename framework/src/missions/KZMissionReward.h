#pragma once
// What a mission pays: a kind of reward and an amount; the rewarder decides
// what that means.

#include <string>

namespace kz {

class KZMissionReward {
public:
    KZMissionReward(std::string type, float amount);
    virtual ~KZMissionReward() = default;

    std::string getType() const { return m_type; }
    float getReward() const { return m_amount; }

private:
    std::string m_type;
    float m_amount;
};

} // namespace kz
