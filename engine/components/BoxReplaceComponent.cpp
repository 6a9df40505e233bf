/*
 * Records the contact on the player, then moves him out along the penetration and trims his speed
 * on that axis. Both happen only while he moves into the object, so a player already leaving is
 * not shifted.
 */
#include "components/BoxReplaceComponent.h"

#include "components/CollideSide.h"
#include "player/Player.h"

#include <algorithm>

namespace vantelo_mzk {

BoxReplaceComponent::BoxReplaceComponent(Object* owner, pf::Dictionary* properties)
    : ReplaceComponent(owner, properties)
{
}

void BoxReplaceComponent::replace(Player* player, int side, pf::Point penetration)
{
    // Read before recording: a Top contact keeps the position when a landing came first.
    const bool landedBefore = player->getBottomHit();
    player->hitWithObject(getObject(), side);

    pf::Point pos = player->getPosition();
    pf::Point vel = player->getVelocity();
    switch (side) {
    case kCollideSideRight:
        if (vel.x > 0.0f) {
            pos += penetration;
            // Penetration is negative here: speed 5 with -3 leaves 2, while -8 stops him at 0
            // instead of turning him round.
            vel.x = std::max(0.0f, vel.x + penetration.x);
        }
        break;
    case kCollideSideLeft:
        if (vel.x < 0.0f) {
            pos += penetration;
            vel.x = std::min(0.0f, vel.x + penetration.x);
        }
        break;
    case kCollideSideTop:
        if (vel.y > 0.0f) {
            // After a landing the push down is skipped, as it would press him into what he landed
            // on.
            if (!landedBefore) pos += penetration;
            vel.y = std::max(0.0f, vel.y + penetration.y);
        }
        break;
    case kCollideSideBottom:
        if (vel.y < 0.0f) {
            pos += penetration;
            vel.y = 0.0f;
        }
        break;
    default:
        break;
    }
    player->setPosition(pos);
    player->setVelocity(vel);
}

} // namespace vantelo_mzk
