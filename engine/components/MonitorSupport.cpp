/*
 * Answers the questions the monitors ask on each update: how far to look, where the object's edges
 * are, who the player is and whether he dodged. It keeps no state of its own; the jumped and
 * dodged flags belong to the caller and must last from one call to the next.
 */
#include "components/MonitorSupport.h"

#include "components/ComponentKind.h"
#include "components/EnnemyCollideBehaviourComponent.h"
#include "core/GameManager.h"
#include "core/World.h"
#include "objects/Object.h"
#include "player/Player.h"
#include "world/Brick.h"

namespace vantelo_mzk {

float MonitorSupport::watchDistance()
{
    GameManager* game = GameManager::sharedManager();
    if (!game) return 160.0f;
    // With tiles 32 wide and a scale of 0.5 this gives 32 * 10 * 0.5 = 160.
    return game->getTilesSize().width * 10.0f * game->getScale();
}

MonitorSupport::Edges MonitorSupport::edgesOf(Object* object)
{
    Brick* brick = object->getBrick();
    // The object's position is relative to its brick, so the brick's is added; without a brick it
    // counts as 0.
    const float x = (brick ? brick->getPositionX() : 0.0f) + object->getPositionX();
    const float half = object->getHalfBounds().x;
    return Edges{x - half, x + half};
}

Player* MonitorSupport::player()
{
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    return world ? world->getPlayer() : nullptr;
}

bool MonitorSupport::enemyKilled(Object* object)
{
    auto* enemy = dynamic_cast<EnnemyCollideBehaviourComponent*>(object->getComponent(kComponentKindBehaviour));
    return enemy && enemy->isKilled();
}

bool MonitorSupport::dodge(Object* object, Player* player, float distance, const Edges& edges, bool& jumped,
                           bool& dodged)
{
    const float px = player->getPositionX();
    // With a distance of 150 and edges 140 and 170, a jump counts once the player is beyond 90 and
    // the dodge is reported once he is beyond 220. The dodged flag then stops a second report.
    if (edges.left < px + distance / 3.0f && player->isDoJump()) jumped = true;
    if (jumped && !dodged && px > edges.right + distance / 3.0f && !enemyKilled(object)) {
        dodged = true;
        return true;
    }
    return false;
}

} // namespace vantelo_mzk
