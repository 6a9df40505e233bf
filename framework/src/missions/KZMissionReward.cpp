/*
 * Stores the type and amount of a reward, given at construction.
 */
#include "missions/KZMissionReward.h"

#include <utility>

namespace kz {

KZMissionReward::KZMissionReward(std::string type, float amount) : m_type(std::move(type)), m_amount(amount) {}

} // namespace kz
