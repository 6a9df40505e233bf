/*
 * Supplies the hedgehog's start for the dodge monitor: its walk stops and its skin changes to
 * "ball".
 */
#include "components/HedgehogMonitorComponent.h"

#include "components/ComponentKind.h"
#include "components/MoveComponent.h"
#include "components/SkinComponent.h"
#include "core/GameManager.h"
#include "objects/Object.h"
#include "player/Player.h"

namespace vantelo_mzk {

HedgehogMonitorComponent::HedgehogMonitorComponent(Object* owner, pf::Dictionary* properties)
    : DodgeMonitorComponent(owner, properties, GameManager::kDodgeHedgeHogNotification)
{
}

bool HedgehogMonitorComponent::startWhenReached(Object* object, Player* player, const Edges& edges)
{
    // With a distance of 160 and the player at 100, a left edge below 260 starts it. Returning
    // false means being asked again next tick.
    if (!(edges.left < player->getPositionX() + getDistance())) return false;
    if (auto* move = static_cast<MoveComponent*>(object->getComponent(kComponentKindMove))) move->stop();
    if (SkinComponent* skin = skinComponent()) skin->setSkin("ball", nullptr);
    return true;
}

} // namespace vantelo_mzk
