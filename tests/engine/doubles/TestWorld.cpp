/*
 * Supplies a world whose placePlayer() uses the player and truck a test has preset, or creates
 * them, and points the camera at the player.
 */
#include "engine/doubles/TestWorld.h"

#include "core/Camera.h"
#include "core/Layer.h"
#include "core/Truck.h"
#include "player/Player.h"

namespace enginetest {

TestWorld* TestWorld::createUnplaced()
{
    auto* world = new TestWorld();
    world->init();
    return world;
}

void TestWorld::placePlayer()
{
    vantelo_mzk::Player* player = nextPlayer ? nextPlayer : vantelo_mzk::Player::create();
    player->setRunSize(pf::Size(20, 40));
    player->setSlideSize(pf::Size(40, 20));
    player->setSuperSize(pf::Size(30, 50));
    player->setContentSize(pf::Size(20, 40));
    player->initialize();
    getLayer(4)->addChild(player);
    setPlayer(player);
    getCamera()->setTarget(player);
    vantelo_mzk::Truck* truck = nextTruck;
    if (!truck) {
        truck = new vantelo_mzk::Truck();
        truck->init();
    }
    setTruck(truck);
    // The presets serve one call only: a second placePlayer() without new ones creates its own
    // pair.
    nextPlayer = nullptr;
    nextTruck = nullptr;
}

} // namespace enginetest
