#include "Run/BWorld.h"

#include "Run/BPlayer.h"
#include "Run/BTruck.h"
#include "Progression/MilestonesManager.h"
#include "core/Camera.h"
#include "core/Layer.h"

#include "skeletal/animation/WorldClock.h"

#include "Run/BCarState.h"
#include "Run/BPlaneState.h"
#include "Run/BSubmarineState.h"

namespace {

// The game's kinds in a world visit as the engine's do (the hero keeps the
// engine player's draw, which draws nothing), so a walk need not enter them.
// Declared before the first world is built.
void declareQuietKinds()
{
    pf::Node::declareQuietKind<BWorld>();
    pf::Node::declareQuietKind<BTruck>();
    pf::Node::declareQuietKind<BCarState>();
    pf::Node::declareQuietKind<BPlaneState>();
    pf::Node::declareQuietKind<BSubmarineState>();
    pf::Node::declareQuietKindDrawingNothing<BPlayer>();
}

} // namespace

BWorld* BWorld::create()
{
    static const bool kindsDeclared = (declareQuietKinds(), true);
    (void)kindsDeclared;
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
