/*
 * Creates the game's environment manager and installs it as the engine's shared one; clearing it
 * also resets the daily distance.
 */
#include "BEnvironmentManager.h"

BEnvironmentManager* BEnvironmentManager::initManager()
{
    auto* manager = new BEnvironmentManager();
    vantelo_mzk::EnvironmentManager::setSharedManager(manager);
    return manager;
}

void BEnvironmentManager::brickLoaded(vantelo_mzk::Brick*) {}

void BEnvironmentManager::clear()
{
    vantelo_mzk::EnvironmentManager::clear();
    m_lastDailyDistance = 0;
}
