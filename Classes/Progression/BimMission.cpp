/*
 * Passes id and state to the base mission and exposes its first objective under the game's type.
 */
#include "Progression/BimMission.h"

#include "Progression/BimMissionObjective.h"

BimMission::BimMission(int id, int state, const std::string& description, const std::string& type)
    : kz::KZMission(id, state), m_description(description), m_type(type)
{
}

BimMissionObjective* BimMission::getObjective()
{
    if (getObjectives().empty()) return nullptr;
    // The cast is unchecked: the first objective added must be a BimMissionObjective.
    return static_cast<BimMissionObjective*>(getObjectives().front());
}
