/*
 * Fills the current missions one at a time. While the game's initial-mission flag is set, a saved
 * slot is tried first, with the number of current missions as its index; otherwise, or when that
 * slot yields nothing, the available list is searched and the choice saved. The flag drops once
 * the third slot has been handled, so restoring depends on slots being asked for in order.
 */
#include "Progression/BimMissionSelector.h"

#include "App/BGameManager.h"
#include "Progression/BimMissionManager.h"
#include "missions/KZMission.h"
#include "missions/KZMissionObjective.h"

kz::KZMission* BimMissionSelector::getNextAvailableMission(std::vector<kz::KZMission*>& current,
                                                           std::vector<kz::KZMission*>& available)
{
    BGameManager* game = BGameManager::sharedBManager();
    if (game->getasInitMission()) {
        kz::KZMission* restored = InitReturnMission(static_cast<int>(current.size()), available);
        if (restored) return restored;
    }
    // Past this check the list has at least one entry, which the back() fallback below relies on.
    if (available.empty()) return nullptr;

    BimMissionManager* manager = BimMissionManager::getInstance();
    kz::KZMission* chosen = nullptr;
    for (kz::KZMission* candidate : available) {
        bool rejected = manager->missionIsCompleted(candidate->getId());
        for (kz::KZMission* mission : current)
            if (!rejected && missionTypeAlreadyPresent(candidate, mission)) rejected = true;
        if (!rejected) {
            chosen = candidate;
            break;
        }
    }
    // With every candidate rejected the last one is offered all the same.
    if (!chosen) chosen = available.back();
    updateSaveMission(chosen->getId());
    return chosen;
}

kz::KZMission* BimMissionSelector::returnMission(int id, std::vector<kz::KZMission*>& available)
{
    for (kz::KZMission* mission : available)
        if (mission && mission->getId() == id) return mission;
    return nullptr;
}

kz::KZMission* BimMissionSelector::InitReturnMission(int index, std::vector<kz::KZMission*>& available)
{
    BGameManager* game = BGameManager::sharedBManager();
    kz::KZMission* found = nullptr;
    switch (index) {
    case 0:
        found = returnMission(game->getMissionOne(), available);
        // Zeroing the slot lets updateSaveMission put the replacement mission there, since it
        // looks for the first slot holding 0.
        if (!found) game->setMissionOne(0);
        break;
    case 1:
        found = returnMission(game->getMissionTwo(), available);
        if (!found) game->setMissionTwo(0);
        break;
    case 2:
        found = returnMission(game->getMissionThree(), available);
        if (!found) game->setMissionThree(0);
        // Cleared whether or not the mission was found, so later requests go straight to the
        // search.
        game->setasInitMission(false);
        break;
    default:
        return nullptr;
    }
    game->modifCurrentMission();
    return found;
}

// With all three slots occupied the id is not stored; a slot must be set to 0 before a new mission
// can take it.
void BimMissionSelector::updateSaveMission(int id)
{
    BGameManager* game = BGameManager::sharedBManager();
    if (game->getMissionOne() == 0)
        game->setMissionOne(id);
    else if (game->getMissionTwo() == 0)
        game->setMissionTwo(id);
    else if (game->getMissionThree() == 0)
        game->setMissionThree(id);
    game->modifCurrentMission();
}

bool BimMissionSelector::missionTypeAlreadyPresent(kz::KZMission* a, kz::KZMission* b)
{
    for (kz::KZMissionObjective* x : a->getObjectives())
        for (kz::KZMissionObjective* y : b->getObjectives())
            if (x && y && x->getType() == y->getType()) return true;
    return false;
}
