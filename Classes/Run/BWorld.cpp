#include "Run/BWorld.h"

#include "Run/BPlayer.h"
#include "Run/BTruck.h"
#include "Progression/MilestonesManager.h"
#include "core/Camera.h"
#include "core/Layer.h"

#include "skeletal/animation/WorldClock.h"

BWorld* BWorld::create()
{
    return pf::createAutoreleased<BWorld>();
}

void BWorld::update(float dt)
{
    // The hero's clips run on world time, so they pause with the run.
    skeletal::WorldClock::clock().advanceTime(dt);
    World::update(dt);
    MilestonesManager::sharedManager()->update(dt);
}

void BWorld::placePlayer()
{
    BPlayer* player = BPlayer::create();
    if (!player) return;
    if (vantelo_mzk::Layer* layer = getLayer(4)) layer->addChild(player);
    setPlayer(player);
    getCamera()->setTarget(player);
    BTruck* truck = BTruck::create();
    if (truck) truck->retain();
    setTruck(truck);
}
