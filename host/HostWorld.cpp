/*
 * Builds the run's world, wires hero, camera and truck together, and counts ticks around the base
 * update.
 */
#include "HostWorld.h"

#include "HostPlayer.h"
#include "HostTruck.h"

#include "core/Camera.h"
#include "core/Layer.h"

HostWorld* HostWorld::createForRun()
{
    auto* world = new HostWorld();
    if (!world->init()) {
        delete world;
        return nullptr;
    }
    return world;
}

void HostWorld::placePlayer()
{
    HostPlayer* player = HostPlayer::create();
    // Without a hero, the camera target and the truck are not set either.
    if (!player) return;
    player->initialize();
    if (vantelo_mzk::Layer* layer = getLayer(4)) layer->addChild(player);
    setPlayer(player);
    getCamera()->setTarget(player);
    setTruck(HostTruck::createForWorld());
}

void HostWorld::update(float dt)
{
    // Counted before the base update, so the first tick already reads 1.
    ++m_ticks;
    World::update(dt);
    if (m_tickObserver) m_tickObserver();
}
