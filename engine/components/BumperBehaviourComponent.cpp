/*
 * Replaces the player's vertical speed with an upward one, keeps the horizontal speed and posts
 * the bounce.
 */
#include "components/BumperBehaviourComponent.h"

#include "core/GameManager.h"
#include "core/Notifier.h"
#include "player/Player.h"

#include <algorithm>
#include <cmath>

namespace vantelo_mzk {

BumperBehaviourComponent::BumperBehaviourComponent(Object* owner, pf::Dictionary* properties)
    : BehaviourComponent(owner, properties)
{
}

void BumperBehaviourComponent::action(Player* player, int /*side*/)
{
    GameManager* game = GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    const pf::Point vel = player->getVelocity();
    // A fall is turned round and doubled before the clamp: at scale 1, -5 gives 10, -20 gives 16
    // and 0 gives 4.
    float vy = vel.y > 0.0f ? vel.y : 2.0f * std::fabs(vel.y);
    vy = std::clamp(vy, 4.0f * scale, 16.0f * scale);
    player->setVelocity(pf::Point(vel.x, vy));
    Notifier::post(GameManager::kBumperNotification);
}

} // namespace vantelo_mzk
