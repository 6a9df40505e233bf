#pragma once
// A game mission's objective: its progress is the stored mission counter
// named by its type.

#include "missions/KZMissionObjective.h"

#include <string>

class BimMissionObjective : public kz::KZMissionObjective {
public:
    BimMissionObjective(float target, kz::KZComparatorType comparison, std::string type);

    // Progress = the manager's counter for the type (0 when absent).
    void update() override;
    // The target truncated to an integer.
    int getIntObjective() const { return static_cast<int>(getObjective()); }
};
