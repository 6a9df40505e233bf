/*
 * Defines the reward type names and a giveRewards that does nothing, leaving the list it receives
 * unchanged.
 */
#include "Progression/BimMissionRewarder.h"

const char* const BimMissionRewarder::REWARD_TYPE_VIRTUAL_CREDIT = "virtualCredit";
const char* const BimMissionRewarder::REWARD_TYPE_REAL_CREDIT = "realCredit";
const char* const BimMissionRewarder::REWARD_TYPE_STAR = "star";

void BimMissionRewarder::giveRewards(std::vector<kz::KZMissionReward*>&) {}
