#pragma once
// Pays the rewards of a validated mission.

#include <vector>

namespace kz {

class KZMissionReward;

class KZMissionRewarder {
public:
    virtual ~KZMissionRewarder() = default;
    virtual void giveRewards(std::vector<KZMissionReward*>& rewards) = 0;
};

} // namespace kz
