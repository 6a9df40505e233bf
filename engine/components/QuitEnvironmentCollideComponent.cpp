/*
 * Hands the player and the side on to the object's behaviour component and drops the penetration.
 * An object without a behaviour ignores the touch.
 */
#include "components/QuitEnvironmentCollideComponent.h"

#include "components/BehaviourComponent.h"

namespace vantelo_mzk {

QuitEnvironmentCollideComponent::QuitEnvironmentCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

void QuitEnvironmentCollideComponent::collide(Player* player, int side, pf::Point /*penetration*/)
{
    if (BehaviourComponent* behaviour = behaviourComponent()) behaviour->action(player, side);
}

} // namespace vantelo_mzk
