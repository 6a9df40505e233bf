/*
 * Passes a ground contact on in a fixed order: ground flag, hit record, push-out, then behaviour.
 */
#include "components/GroundCollideComponent.h"

#include "components/BehaviourComponent.h"
#include "components/ReplaceComponent.h"
#include "core/GameManager.h"
#include "player/Player.h"

namespace vantelo_mzk {

GroundCollideComponent::GroundCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

void GroundCollideComponent::collide(Player* player, int side, pf::Point penetration)
{
    if (GameManager* game = GameManager::sharedManager()) game->setIsOnTheGround(true);
    player->hitWithObject(getObject(), side);
    // Both siblings are optional. The behaviour comes last, so it sees the player as the push-out
    // left him.
    if (ReplaceComponent* replace = replaceComponent()) replace->replace(player, side, penetration);
    if (BehaviourComponent* behaviour = behaviourComponent()) behaviour->action(player, side);
}

} // namespace vantelo_mzk
