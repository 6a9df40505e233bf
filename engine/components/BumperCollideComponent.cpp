/*
 * Handles contact with a bumper: a player who breaks blocks explodes the object, otherwise its
 * skin changes and its behaviour component acts on the player. The penetration is ignored, so no
 * push-out happens here.
 */
#include "components/BumperCollideComponent.h"

#include "components/BehaviourComponent.h"
#include "components/SkinComponent.h"
#include "player/Player.h"

namespace vantelo_mzk {

BumperCollideComponent::BumperCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

void BumperCollideComponent::collide(Player* player, int side, pf::Point /*penetration*/)
{
    if (player->isBreakBlocks()) {
        explodeObject();
        return;
    }
    if (SkinComponent* skin = skinComponent()) skin->setSkin("onCollide", nullptr);
    if (BehaviourComponent* behaviour = behaviourComponent()) behaviour->action(player, side);
}

} // namespace vantelo_mzk
