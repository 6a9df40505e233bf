#pragma once
// One of the game's missions: a named counter to reach (its one objective)
// and the stars it pays (its one reward), with the description shown where
// the type key has no translation.

#include "missions/KZMission.h"

#include <string>

class BimMissionObjective;

class BimMission : public kz::KZMission {
public:
    BimMission(int id, int state, const std::string& description, const std::string& type);

    virtual const std::string& getType() const { return m_type; }
    virtual const std::string& getDescription() const { return m_description; }

    // The first objective, or null for a mission built without one.
    BimMissionObjective* getObjective();

private:
    std::string m_description;
    std::string m_type;
};
