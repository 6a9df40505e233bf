/*
 * Routes a player's touch to one of two outcomes: the object explodes while the player breaks
 * blocks, otherwise its behaviour component, if it has one, acts.
 */
#include "components/ItemCollideComponent.h"

#include "components/BehaviourComponent.h"
#include "player/Player.h"

namespace vantelo_mzk {

ItemCollideComponent::ItemCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

void ItemCollideComponent::collide(Player* player, int side, pf::Point /*penetration*/)
{
    // The early return keeps an exploding object from running its behaviour as well.
    if (player->isBreakBlocks()) {
        explodeObject();
        return;
    }
    if (BehaviourComponent* behaviour = behaviourComponent()) behaviour->action(player, side);
}

} // namespace vantelo_mzk
