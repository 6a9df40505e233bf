/*
 * Decides, from flags held by the game manager, whether leaving a vehicle posts a tutorial hint or
 * explodes the player; without a game manager neither step does anything.
 */
#include "world/VehicleExit.h"

#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "player/Player.h"

namespace vantelo_mzk {

void VehicleExit::postTutorialHint(int specialState)
{
    GameManager* game = GameManager::sharedManager();
    if (!game) return;
    // Starts as true so that a state outside the three vehicles posts nothing.
    bool completed = true;
    switch (specialState) {
    case GameManager::kSpecialStateCar:
        completed = game->getFtuCarIsCompleted();
        break;
    case GameManager::kSpecialStatePlane:
        completed = game->getFtuPlaneIsCompleted();
        break;
    case GameManager::kSpecialStateSubmarine:
        completed = game->getFtuSMIsCompleted();
        break;
    default:
        break;
    }
    if (!completed) Notifier::post(GameManager::kFtuVehiclesActionNotification);
}

void VehicleExit::crashCheck()
{
    GameManager* game = GameManager::sharedManager();
    if (!game) return;
    if (!game->getendTimeVehicle()) {
        World* world = game->getWorld();
        if (Player* player = world ? world->getPlayer() : nullptr) player->explode();
    }
    // Cleared in both cases, or one timeout would also spare the player at the next crash.
    game->setendTimeVehicle(false);
}

} // namespace vantelo_mzk
