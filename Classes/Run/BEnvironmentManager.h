#pragma once
// The game's environment manager, installed in the engine's place at start-up:
// during the first-run tutorial it appends the scripted tutorial bricks by
// step and phase, and while a daily challenge runs it drops one challenge
// object on a new brick each time far enough has been run since the last.

#include "world/BrickLoadedCallback.h"
#include "world/EnvironmentManager.h"

class BEnvironmentManager : public vantelo_mzk::EnvironmentManager, public vantelo_mzk::BrickLoadedCallback {
public:
    // Metres between two challenge objects.
    static constexpr int kDailyDistanceInVehicle = 150;
    static constexpr int kDailyDistanceOnFoot = 500;

    // Installs a fresh game manager as the engine's environment manager.
    static BEnvironmentManager* initManager();

    // The tutorial brick for a step and phase, or none (the engine chooses).
    static const char* tutorialBrickName(int step, int phase);
    // The challenge object type of a challenge type, or "" for any other.
    static const char* dailyObjectTypeName(int challengeType);

    vantelo_mzk::Brick* buildNextBrick(vantelo_mzk::Brick* previous) override;
    // Never inserts a brick by name, whatever name is given.
    void addAndRemoveBricksOnDemand(const char* name) override;
    void clear() override;
    vantelo_mzk::Brick* getNextBrick(vantelo_mzk::Brick* previous) override;
    ~BEnvironmentManager() override = default;

    void brickLoaded(vantelo_mzk::Brick* brick) override;

    int getDailyDistanceMin() const;
    int getLastDailyDistance() const { return m_lastDailyDistance; }

private:
    // A challenge runs and more than the spacing has been run since the last object.
    bool isDailyObjectDue() const;

    int m_lastDailyDistance = 0;
};
