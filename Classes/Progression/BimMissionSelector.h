#pragma once
// Picks the game's next mission: at start-up it restores the three saved
// slots, then it takes the first mission in id order that is neither
// completed nor of a type already current, and records it in a free slot.

#include "missions/KZMissionSelector.h"

class BimMissionSelector : public kz::KZMissionSelector {
public:
    kz::KZMission* getNextAvailableMission(std::vector<kz::KZMission*>& current,
                                           std::vector<kz::KZMission*>& available) override;

    // The first mission of the list with this id, or null.
    kz::KZMission* returnMission(int id, std::vector<kz::KZMission*>& available);
    // Restores saved slot index (0, 1 or 2); an id no longer available
    // empties its slot.
    kz::KZMission* InitReturnMission(int index, std::vector<kz::KZMission*>& available);
    // Records the id in the first empty slot.
    void updateSaveMission(int id);
    // Some objective of a has the type of some objective of b.
    bool missionTypeAlreadyPresent(kz::KZMission* a, kz::KZMission* b);
};
