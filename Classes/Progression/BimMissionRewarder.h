#pragma once
// The missions' rewarder. Stars are granted by the missions screens and by
// skipping, so validation pays nothing itself.

#include "missions/KZMissionRewarder.h"

class BimMissionRewarder : public kz::KZMissionRewarder {
public:
    static const char* const REWARD_TYPE_VIRTUAL_CREDIT; // "virtualCredit"
    static const char* const REWARD_TYPE_REAL_CREDIT;    // "realCredit"
    static const char* const REWARD_TYPE_STAR;           // "star"

    void giveRewards(std::vector<kz::KZMissionReward*>& rewards) override;
};
