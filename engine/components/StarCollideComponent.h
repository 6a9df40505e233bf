/*
 * Declares a collide component that counts one star per touch, whatever the player's state.
 */
#pragma once
// Star pickup.

#include "components/CollideComponent.h"

namespace vantelo_mzk {

class StarCollideComponent : public CollideComponent {
public:
    StarCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;
};

} // namespace vantelo_mzk
