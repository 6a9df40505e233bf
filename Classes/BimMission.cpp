/*
 * Copies the given values into a record without setters.
 */
#include "BimMission.h"

BimMission::BimMission(int id, int state, const std::string& description, const std::string& type)
    : m_id(id), m_state(state), m_description(description), m_type(type)
{
}
