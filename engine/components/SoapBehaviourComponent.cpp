/*
 * Turns a touch into the player's soap item, then posts the notification and has the object taken.
 * This item is what PikesBehaviourComponent checks before ending the run.
 */
#include "components/SoapBehaviourComponent.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "player/Player.h"

namespace vantelo_mzk {

SoapBehaviourComponent::SoapBehaviourComponent(Object* owner, pf::Dictionary* properties)
    : BehaviourComponent(owner, properties)
{
}

void SoapBehaviourComponent::action(Player* player, int /*side*/)
{
    player->setItem(Player::kPlayerItemSoap);
    Breadcrumbs::leave("item_soap");
    Notifier::post(GameManager::kGetSoapNotification);
    takeObject();
}

} // namespace vantelo_mzk
