#pragma once
// The game's environment manager, installed as the engine's at start-up.
// For now the engine's track as it is: the tutorial's scripted bricks and
// the daily-challenge objects come with those features.

#include "world/BrickLoadedCallback.h"
#include "world/EnvironmentManager.h"

class BEnvironmentManager : public vantelo_mzk::EnvironmentManager, public vantelo_mzk::BrickLoadedCallback {
public:
    // Installs a fresh game manager as the engine's environment manager.
    static BEnvironmentManager* initManager();

    void brickLoaded(vantelo_mzk::Brick* brick) override;
    void clear() override;

    int getLastDailyDistance() const { return m_lastDailyDistance; }

private:
    int m_lastDailyDistance = 0;
};
