/*
 * Turns a touch into the player's coin-doubler item. The item is set before the notification is
 * posted, and the object is taken last, whatever side was touched.
 */
#include "components/X2BehaviourComponent.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "player/Player.h"

namespace vantelo_mzk {

X2BehaviourComponent::X2BehaviourComponent(Object* owner, pf::Dictionary* properties)
    : BehaviourComponent(owner, properties)
{
}

void X2BehaviourComponent::action(Player* player, int /*side*/)
{
    player->setItem(Player::kPlayerItemCoinDoubler);
    Breadcrumbs::leave("item_x2");
    Notifier::post(GameManager::kGetX2Notification);
    takeObject();
}

} // namespace vantelo_mzk
