/*
 * Applies an enemy's touch to a player who is not invincible: it records the hit, posts the
 * matching notification, explodes the enemy and, without soap, stops the player sideways and takes
 * coins.
 */
#include "components/EnnemyCollideBehaviourComponent.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "objects/Object.h"
#include "player/Player.h"

namespace vantelo_mzk {

EnnemyCollideBehaviourComponent::EnnemyCollideBehaviourComponent(Object* owner, pf::Dictionary* properties)
    : BehaviourComponent(owner, properties)
{
}

void EnnemyCollideBehaviourComponent::action(Player* player, int /*side*/)
{
    if (player->isInvincible()) return;
    // The dodge monitor reads this flag and then reports no dodge for this enemy.
    if (!player->isUber()) m_killed = true;
    Object* object = getObject();
    const std::string& name = object->getTypeName();
    // Only the first eight letters count here, while "bird" must match in full. Other names
    // explode without a hit notification.
    if (name.compare(0, 8, "hedgehog") == 0) {
        Breadcrumbs::leave("ennemy_hedgehog");
        Notifier::post(GameManager::kHitHedgeHogNotification);
    } else if (name == "bird") {
        Breadcrumbs::leave("ennemy_bird");
        Notifier::post(GameManager::kHitBirdNotification);
    }
    object->explode(false);
    if (player->getItem() != Player::kPlayerItemSoap) {
        const pf::Point vel = player->getVelocity();
        // The vertical speed is kept, so a jump or fall carries on.
        player->setVelocity(pf::Point(0.0f, vel.y));
        Notifier::post(GameManager::kLooseCoinNotification);
    }
}

} // namespace vantelo_mzk
