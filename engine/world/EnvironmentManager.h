#pragma once
// Keeps the endless track going: the current and next environments and the
// weighted choice between them, the kind of brick that comes next, the
// per-tick placement ahead of the camera and removal behind it, and the
// brick counters that drive the difficulty. The game installs a subclass.

#include "core/GameManager.h"
#include "world/BrickModel.h"
#include "world/EnvironmentTypes.h"

#include <map>
#include <string>
#include <vector>

namespace pf {
class Dictionary;
}

namespace vantelo_mzk {

class Brick;
class Environment;
class EnvironmentManagerListener;

class EnvironmentManager : public GameManager::Listener {
public:
    struct EnvironmentDistribution {
        int count = 0; // times chosen as the next environment
        Environment* environment = nullptr;
    };
    // Type -> name (byte order) -> entry.
    using Distributions = std::map<int, std::map<std::string, EnvironmentDistribution>>;

    // The instance; a plain manager is created when none was installed.
    static EnvironmentManager* sharedManager();
    // The instance if there is one, without creating it.
    static EnvironmentManager* existingManager() { return m_sharedManager; }
    // Destroys the current instance, if any, and installs this one.
    static void setSharedManager(EnvironmentManager* manager);
    static void deleteManager();

    static void addListener(EnvironmentManagerListener* listener);
    // Removes every occurrence.
    static void removeListener(EnvironmentManagerListener* listener);

    EnvironmentManager();

    void GameManager_onVehicleStart() override;

    virtual Environment* getCurrentEnvironment() const { return currentEnvironment; }
    virtual Environment* getNextEnvironment() const { return nextEnvironment; }
    // Environment type -> the last environment of that type that stopped being current.
    virtual pf::Dictionary* getPreviousEnvironments() const { return previousEnvironments; }
    virtual bool getCanProceedToNextEnvironment() const { return canProceedToNextEnvironment; }
    // A new, unplaced brick to follow `last`, or none.
    virtual Brick* buildNextBrick(Brick* last);
    // The per-tick step: removes the bricks that left the screen, adds at most one.
    virtual void addAndRemoveBricksOnDemand(const char* name);
    virtual void clear();
    // A brick to use instead of the regular choice; none here.
    virtual Brick* getNextBrick(Brick* last);
    virtual ~EnvironmentManager();

    // Keeps (retains) every environment known to the system; an entry of the
    // same name is not replaced. Called by the content loader's thread.
    void addAvailableEnvironment(Environment* environment);
    void loadNextEnvironmentByType(EnvironmentTypes::EnvironmentType type);
    void loadNextEnvironmentByName(EnvironmentTypes::EnvironmentType type, const std::string& name);
    void setNextEnvironement(Environment* environment);
    bool isNextEnvironmentReady() const;
    void proceedToNextEnvironment();
    void createCurrentEnvironment();

    // Appends one brick of the state right after the world's last brick.
    void addSpecificBrick(BrickModel::BrickState state);
    void removeExistingEnvironments();
    void explodeObjects();
    void postProcessingBrick(Brick* brick);

    int getNbBricks() const;
    void addNbBricks(int n);
    void subNbBricks(int n);

    const Distributions& getEnvironmentDistributions() const { return environmentDistributions; }
    int getNbBricksOnFoot() const { return nbBricksOnFoot; }
    int getNbBricksInVehicle() const { return nbBricksInVehicle; }

private:
    EnvironmentManager(const EnvironmentManager&) = delete;
    EnvironmentManager& operator=(const EnvironmentManager&) = delete;

    static void registerTeardown();
    // Brick right edge on screen: x + model width x scale + world x.
    static float rightEdgeOnScreen(Brick* brick);
    static Brick* buildFrom(BrickModel* model);
    void chooseNext(Environment* environment);

    Environment* currentEnvironment = nullptr;
    Environment* nextEnvironment = nullptr;
    pf::Dictionary* previousEnvironments;
    bool canProceedToNextEnvironment = false;
    int nbBricksOnFoot = 0;
    int nbBricksInVehicle = 0;
    Distributions environmentDistributions;

    static std::vector<EnvironmentManagerListener*> s_listeners;
    static EnvironmentManager* m_sharedManager;
};

} // namespace vantelo_mzk
