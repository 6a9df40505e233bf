/*
 * Turns a touch into the player's magnet item. The item is set before the notification is posted,
 * and the object is taken last, whatever side was touched.
 */
#include "components/MagnetBehaviourComponent.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "player/Player.h"

namespace vantelo_mzk {

MagnetBehaviourComponent::MagnetBehaviourComponent(Object* owner, pf::Dictionary* properties)
    : BehaviourComponent(owner, properties)
{
}

void MagnetBehaviourComponent::action(Player* player, int /*side*/)
{
    player->setItem(Player::kPlayerItemMagnet);
    Breadcrumbs::leave("item_magnet");
    Notifier::post(GameManager::kGetMagnetNotification);
    takeObject();
}

} // namespace vantelo_mzk
