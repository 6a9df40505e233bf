/*
 * Ends the run when the player touches the spikes on their pointed side. The direction is read
 * once from the object's "direction" property, and each touch is then checked against
 * invincibility, the side and the soap item before the two notifications are posted.
 */
#include "components/PikesBehaviourComponent.h"

#include "components/CollideSide.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "player/Player.h"

namespace vantelo_mzk {

int PikesBehaviourComponent::directionOf(const std::string& word)
{
    // The match is exact and case-sensitive; any other word, an empty one included, gives
    // kDirectionNone, which hurts on no side.
    if (word == "UP") return kDirectionUp;
    if (word == "DOWN") return kDirectionDown;
    if (word == "LEFT") return kDirectionLeft;
    if (word == "RIGHT") return kDirectionRight;
    return kDirectionNone;
}

bool PikesBehaviourComponent::hurts(int direction, int side)
{
    // The side is the player's, so it is opposite to the direction: spikes pointing up hurt his
    // bottom, while the same spikes touched with his top return false.
    return (side == kCollideSideBottom && direction == kDirectionUp) ||
           (side == kCollideSideTop && direction == kDirectionDown) ||
           (side == kCollideSideRight && direction == kDirectionLeft) ||
           (side == kCollideSideLeft && direction == kDirectionRight);
}

PikesBehaviourComponent::PikesBehaviourComponent(Object* owner, pf::Dictionary* properties)
    : BehaviourComponent(owner, properties), m_direction(directionOf(propertyValue(properties, "direction")))
{
}

void PikesBehaviourComponent::action(Player* player, int side)
{
    if (player->isInvincible()) return;
    if (!hurts(m_direction, side) || player->getItem() == Player::kPlayerItemSoap) return;
    Notifier::post(GameManager::kPickerGameEndNotification);
    Notifier::post(GameManager::kPickerNotification);
}

} // namespace vantelo_mzk
