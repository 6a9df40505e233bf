/*
 * Follows one object through three flags, started, jumped and dodged, which only ever go from
 * false to true. Each update may set several of them, and the dodge is posted at the moment its
 * flag is set. The watch distance is fixed at construction, while the object's edges are read
 * again when needed, so a moving object is judged by its present place.
 */
#include "components/DodgeMonitorComponent.h"

#include "components/ComponentKind.h"
#include "components/EnnemyCollideBehaviourComponent.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "objects/Object.h"
#include "player/Player.h"
#include "world/Brick.h"

namespace vantelo_mzk {

namespace {

// The fallback equals ten tiles of 16 units at scale 1.
float watchDistance()
{
    GameManager* game = GameManager::sharedManager();
    if (!game) return 160.0f;
    return game->getTilesSize().width * 10.0f * game->getScale();
}

Player* currentPlayer()
{
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    return world ? world->getPlayer() : nullptr;
}

} // namespace

DodgeMonitorComponent::DodgeMonitorComponent(Object* owner, pf::Dictionary* properties, const char* dodgeNotification)
    : MonitorComponent(owner, properties), m_dodgeNotification(dodgeNotification), m_distance(watchDistance())
{
}

// The object's position is relative to its brick: a brick at 300, an object at 20 and a half width
// of 8 give edges 312 and 328.
DodgeMonitorComponent::Edges DodgeMonitorComponent::edgesOf(Object* object)
{
    Brick* brick = object->getBrick();
    const float x = (brick ? brick->getPositionX() : 0.0f) + object->getPositionX();
    const float half = object->getHalfBounds().x;
    return Edges{x - half, x + half};
}

// The behaviour slot may hold another class, so the cast is checked; such an object counts as not
// killed.
bool DodgeMonitorComponent::enemyKilled(Object* object)
{
    auto* enemy = dynamic_cast<EnnemyCollideBehaviourComponent*>(object->getComponent(kComponentKindBehaviour));
    return enemy && enemy->isKilled();
}

void DodgeMonitorComponent::update()
{
    // Started and dodged, a monitor has nothing left to do or report.
    if (m_started && m_dodged) return;
    Object* object = getObject();
    if (!object || !object->getIsAvailable()) return;
    Player* player = currentPlayer();
    if (!player) return;
    // Started and not yet jumped over, a monitor waits for a jump.
    if (m_started && !m_jumped && !player->isDoJump()) return;
    const Edges edges = edgesOf(object);

    if (!m_started) m_started = startWhenReached(object, player, edges);

    const float px = player->getPositionX();
    // With a distance of 160 the margin is about 53: a jump counts once the left edge is less than
    // 53 ahead of the player, and the dodge once he is more than 53 past the right edge.
    if (edges.left < px + m_distance / 3.0f && player->isDoJump()) m_jumped = true;
    if (m_jumped && !m_dodged && px > edges.right + m_distance / 3.0f && !enemyKilled(object)) {
        m_dodged = true;
        Notifier::post(m_dodgeNotification);
    }
}

} // namespace vantelo_mzk
