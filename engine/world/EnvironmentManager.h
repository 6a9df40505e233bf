#pragma once
// Keeps the chain of bricks going: the current and next environments, the
// per-tick placement step and the brick counters that drive the difficulty.

#include "core/GameManager.h"

namespace vantelo_mzk {

class Brick;
class Environment;

class EnvironmentManager : public GameManager::Listener {
public:
    static EnvironmentManager* sharedManager();
    // Destroys the current instance, if any, and installs this one.
    static void setSharedManager(EnvironmentManager* manager);
    static void deleteManager();

    EnvironmentManager();
    virtual ~EnvironmentManager();

    void GameManager_onVehicleStart() override { m_nbBricksInVehicle = 0; }

    virtual Environment* getCurrentEnvironment() const { return m_currentEnvironment; }
    virtual Environment* getNextEnvironment() const { return m_nextEnvironment; }
    virtual bool getCanProceedToNextEnvironment() const { return m_canProceedToNextEnvironment; }
    virtual void addAndRemoveBricksOnDemand(const char* name);
    virtual void clear();

    void setNextEnvironement(Environment* environment);
    void proceedToNextEnvironment();
    void loadNextEnvironmentByType(int type);
    void explodeObjects();

    int getNbBricks() const;
    void addNbBricks(int n);
    void subNbBricks(int n);

private:
    Environment* m_currentEnvironment = nullptr;
    Environment* m_nextEnvironment = nullptr;
    bool m_canProceedToNextEnvironment = false;
    int m_nbBricksOnFoot = 0;
    int m_nbBricksInVehicle = 0;
};

} // namespace vantelo_mzk
