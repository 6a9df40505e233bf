/*
 * Feeds a mission objective from the mission manager's integer counters, so its progress is as
 * fresh as the last update call.
 */
#include "Progression/BimMissionObjective.h"

#include "Progression/BimMissionManager.h"

#include <utility>

BimMissionObjective::BimMissionObjective(float target, kz::KZComparatorType comparison, std::string type)
    : kz::KZMissionObjective(target, comparison, std::move(type))
{
}

void BimMissionObjective::update()
{
    setProgress(static_cast<float>(BimMissionManager::getInstance()->getIntValue(getType())));
}
