/*
 * Switches the car's rolling sound on and off with the HUD and lets the hero jump once the road
 * has appeared. start() begins the sound and observes the road notification, and stop() undoes
 * both.
 */
#include "HUD/HUDCar.h"

#include "App/BSoundManager.h"
#include "Economy/ItemsManager.h"
#include "core/GameManager.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/events/NotificationCenter.h"
#include "world/EnvironmentTransitionToCar.h"

HUDCar* HUDCar::create()
{
    return pf::createAutoreleased<HUDCar>();
}

HUDCar::~HUDCar()
{
    // Stopping here keeps the notification center from holding a pointer to a destroyed HUD.
    stop();
}

void HUDCar::start()
{
    m_started = true;
    BSoundManager::sharedSoundManager()->onCarRolling(
        true, ItemsManager::sharedItemsManager()->getCurrentItemStateByName("car"));
    pf::NotificationCenter::shared()->addObserver(
        this, notification_selector(HUDCar::transitionToCarRoadAppeared),
        vantelo_mzk::EnvironmentTransitionToCar::kTransitionToCarRoadAppearedNotification);
}

void HUDCar::stop()
{
    // The flag keeps a second stop(), such as the destructor's, from sending the sound call again.
    if (m_started) BSoundManager::sharedSoundManager()->onCarRolling(false, 1);
    m_started = false;
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

void HUDCar::transitionToCarRoadAppeared(pf::Ref*)
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    // Game, world and player may each be absent; the notification is then ignored.
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    if (vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr) player->setCarCanJump(true);
}
