/*
 * Settles contact with a vehicle blocker: it spends a vehicle life or, when that is not possible,
 * ends the special state and takes the object away.
 */
#include "components/ExplodeBehaviourComponent.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "player/Player.h"

namespace vantelo_mzk {

ExplodeBehaviourComponent::ExplodeBehaviourComponent(Object* owner, pf::Dictionary* properties)
    : BehaviourComponent(owner, properties)
{
}

void ExplodeBehaviourComponent::action(Player* player, int /*side*/)
{
    if (player->isInvincible()) return;
    const int state = player->getSpecialState();
    // With one life left, this hit brings it to 0 and the next one that counts ends the state.
    if ((state == 1 || state == 2 || state == 3) && player->vehicleLives > 0) {
        player->vehicleLives -= 1;
        player->setInvincible(2.0f);
        return;
    }
    Breadcrumbs::leave("ennemy_vehicule_block");
    Notifier::postInt(GameManager::kSpecialStateEndNotification, state);
    takeObject();
}

} // namespace vantelo_mzk
