/*
 * Turns a contact into one bone: posts the amount 1, then takes the object, whatever the side or
 * the player's state.
 */
#include "components/BoneCollideComponent.h"

#include "core/GameManager.h"
#include "core/Notifier.h"

namespace vantelo_mzk {

BoneCollideComponent::BoneCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

void BoneCollideComponent::collide(Player* /*player*/, int /*side*/, pf::Point /*penetration*/)
{
    Notifier::postInt(GameManager::kGetBoneNotification, 1);
    takeObject();
}

} // namespace vantelo_mzk
