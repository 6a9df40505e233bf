/*
 * Measures how far the truck has come and keeps its gap to the player while hidden, finding the
 * player through the game manager's world.
 */
#include "core/Truck.h"

#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "player/Player.h"

namespace vantelo_mzk {

Truck* Truck::create()
{
    return pf::createAutoreleased<Truck>();
}

void Truck::start()
{
    m_started = true;
    m_isWaiting = false;
}

void Truck::catchPlayer()
{
    Notifier::post(GameManager::kPlayerCatchedNotification);
}

int Truck::getDistance() const
{
    GameManager* game = GameManager::sharedManager();
    if (!game) return 0;
    // The cast truncates: block size 32 at scale 1.5 makes 96 units per step, so x 1000 gives 10.
    return static_cast<int>(getPositionX() / (static_cast<float>(game->getBlockSize()) * game->getScale() * 2.0f));
}

static float playerX()
{
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    Player* player = world ? world->getPlayer() : nullptr;
    return player ? player->getPositionX() : 0.0f;
}

void Truck::hide()
{
    m_distanceToPlayer = playerX() - getPositionX();
    setVisible(false);
}

void Truck::show()
{
    // A gap of 200 kept by hide puts the truck at 700 once the player has reached 900.
    setPositionX(playerX() - m_distanceToPlayer);
    setVisible(true);
    m_distanceToPlayer = 0.0f;
}

} // namespace vantelo_mzk
