#include "world/EnvironmentManager.h"

#include "core/Notifier.h"
#include "core/World.h"
#include "world/BackgroundManager.h"
#include "world/Brick.h"
#include "world/Environment.h"

#include "pf/base/Array.h"
#include "pf/test/Harness.h"

#include <algorithm>

namespace vantelo_mzk {

namespace {
EnvironmentManager* s_environmentManager = nullptr;

void registerTeardown()
{
    pf::SingletonRegistry::add(&s_environmentManager, pf::SingletonRegistry::kServices,
                               [] { EnvironmentManager::deleteManager(); });
}
} // namespace

EnvironmentManager* EnvironmentManager::sharedManager()
{
    if (!s_environmentManager) {
        s_environmentManager = new EnvironmentManager();
        registerTeardown();
    }
    return s_environmentManager;
}

void EnvironmentManager::setSharedManager(EnvironmentManager* manager)
{
    if (manager == s_environmentManager) return;
    delete s_environmentManager;
    s_environmentManager = manager;
    registerTeardown();
}

void EnvironmentManager::deleteManager()
{
    EnvironmentManager* manager = s_environmentManager;
    s_environmentManager = nullptr;
    delete manager;
}

EnvironmentManager::EnvironmentManager()
{
    GameManager::addListener(this);
}

EnvironmentManager::~EnvironmentManager()
{
    GameManager::removeListener(this);
    pf::safeRelease(m_currentEnvironment);
    pf::safeRelease(m_nextEnvironment);
}

void EnvironmentManager::addAndRemoveBricksOnDemand(const char* /*name*/) {}

void EnvironmentManager::clear()
{
    if (m_currentEnvironment) m_currentEnvironment->removeAllBricks();
    pf::safeRelease(m_currentEnvironment);
    pf::safeRelease(m_nextEnvironment);
    m_canProceedToNextEnvironment = false;
    m_nbBricksOnFoot = 0;
    m_nbBricksInVehicle = 0;
}

void EnvironmentManager::setNextEnvironement(Environment* environment)
{
    pf::assignRetained(m_nextEnvironment, environment);
    m_canProceedToNextEnvironment = environment != nullptr;
}

void EnvironmentManager::proceedToNextEnvironment()
{
    if (!m_nextEnvironment) return;
    m_canProceedToNextEnvironment = false;
    Environment* next = m_nextEnvironment;
    m_nextEnvironment = nullptr;
    pf::safeRelease(m_currentEnvironment);
    m_currentEnvironment = next;
    BackgroundManager::sharedManager()->setEnvironment(next->getName());
}

void EnvironmentManager::loadNextEnvironmentByType(int /*type*/) {}

void EnvironmentManager::explodeObjects()
{
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    if (world) {
        for (pf::Ref* entry : *world->getBricks())
            static_cast<Brick*>(entry)->explodeObjects();
    }
    Notifier::post(GameManager::kExpEnvNotification);
}

int EnvironmentManager::getNbBricks() const
{
    GameManager* game = GameManager::sharedManager();
    return game && game->isInVehicle() ? m_nbBricksInVehicle : m_nbBricksOnFoot;
}

void EnvironmentManager::addNbBricks(int n)
{
    GameManager* game = GameManager::sharedManager();
    if (game && game->isInVehicle())
        m_nbBricksInVehicle += n;
    else
        m_nbBricksOnFoot += n;
}

void EnvironmentManager::subNbBricks(int n)
{
    GameManager* game = GameManager::sharedManager();
    int& counter = game && game->isInVehicle() ? m_nbBricksInVehicle : m_nbBricksOnFoot;
    counter = std::min(std::max(counter - n, 0), 150 - n);
}

} // namespace vantelo_mzk
