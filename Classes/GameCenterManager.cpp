/*
 * Provides the shared achievements object, created on first use and handed to the singleton
 * registry for deletion.
 */
#include "GameCenterManager.h"

#include "pf/test/Harness.h"

const char* const GameCenterManager::VehiclesUpgradesAchievement = "tundrabolt_upgrade_01";

namespace {
GameCenterManager* s_sharedGameCenterManager = nullptr;
}

GameCenterManager* GameCenterManager::sharedGameCenterManager()
{
    if (!s_sharedGameCenterManager) {
        s_sharedGameCenterManager = new GameCenterManager();
        pf::SingletonRegistry::addDeleting(s_sharedGameCenterManager, pf::SingletonRegistry::kServices);
    }
    return s_sharedGameCenterManager;
}

// No achievement table is kept yet: nothing is defined, counted or reported.
void GameCenterManager::loadWithJSON(const Json::Value&) {}

// Callers may report any id and delta; the arguments are ignored and the save flag triggers
// nothing.
void GameCenterManager::incrementAchievement(const std::string&, int, bool) {}
