// The game's environment manager takes the engine's place at start-up.
#include "BEnvironmentManager.h"

#include <gtest/gtest.h>

namespace {

TEST(BEnvironmentManager, InitManagerInstallsTheGamesManagerOnce)
{
    BEnvironmentManager* manager = BEnvironmentManager::initManager();
    EXPECT_EQ(manager, vantelo_mzk::EnvironmentManager::sharedManager());
    // A second start-up replaces it; the engine never holds two.
    BEnvironmentManager* again = BEnvironmentManager::initManager();
    EXPECT_EQ(again, vantelo_mzk::EnvironmentManager::existingManager());
    again->clear();
    EXPECT_EQ(0, again->getLastDailyDistance());
}

} // namespace
