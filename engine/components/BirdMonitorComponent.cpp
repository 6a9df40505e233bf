/*
 * Builds an endless leftward move for an object and starts it once the object's left edge comes
 * inside the right edge of the window. The action is prepared in the constructor and rebuilt at
 * take-off only if the scale-dependent step has changed.
 */
#include "components/BirdMonitorComponent.h"

#include "core/GameManager.h"
#include "core/World.h"
#include "objects/Object.h"

#include "pf/actions/MoveBy.h"
#include "pf/actions/Repeat.h"
#include "pf/scene/Director.h"

#include <cstring>

namespace vantelo_mzk {

namespace {

pf::Point flightDelta()
{
    GameManager* game = GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    return pf::Point(-50.0f * scale, 0.0f);
}

bool sameBits(const pf::Point& a, const pf::Point& b)
{
    // Bits are compared rather than values, so only an identical step keeps the built action; 0.0
    // and -0.0 count as different.
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

} // namespace

BirdMonitorComponent::BirdMonitorComponent(Object* owner, pf::Dictionary* properties)
    : DodgeMonitorComponent(owner, properties, GameManager::kDodgeBirdNotification)
{
    buildFlight(flightDelta());
}

BirdMonitorComponent::~BirdMonitorComponent()
{
    pf::safeRelease(m_flight);
}

void BirdMonitorComponent::buildFlight(const pf::Point& delta)
{
    pf::safeRelease(m_flight);
    auto* move = new pf::MoveBy(1.0f, delta);
    m_flight = new pf::RepeatForever(move);
    move->release();
    m_flightDelta = delta;
}

bool BirdMonitorComponent::startWhenReached(Object* object, Player* /*player*/, const Edges& edges)
{
    // Its left edge has reached the right edge of the screen.
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    const float worldX = world ? world->getPositionX() : 0.0f;
    // Subtracting the world's position puts the window edge in world coordinates: width 480 with
    // the world at -1000 gives 1480, so a left edge at 1479 starts the flight and one at 1480 does
    // not yet.
    if (!(edges.left < pf::Director::shared()->getWinSize().width - worldX)) return false;
    // The flight follows the scale of the take-off, should it have changed since the build.
    const pf::Point delta = flightDelta();
    if (!sameBits(delta, m_flightDelta)) buildFlight(delta);
    object->runAction(m_flight);
    return true;
}

} // namespace vantelo_mzk
