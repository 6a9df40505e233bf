/*
 * Posts the star notification with a count of 1 and has the object taken, even while the player
 * breaks blocks.
 */
#include "components/StarCollideComponent.h"

#include "core/GameManager.h"
#include "core/Notifier.h"

namespace vantelo_mzk {

StarCollideComponent::StarCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

void StarCollideComponent::collide(Player* /*player*/, int /*side*/, pf::Point /*penetration*/)
{
    Notifier::postInt(GameManager::kGetStarNotification, 1);
    takeObject();
}

} // namespace vantelo_mzk
