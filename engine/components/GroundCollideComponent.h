#pragma once
// Solid ground: records the hit side, marks the player on the ground and lets
// the push-out and behaviour act; never breaks.

#include "components/CollideComponent.h"

namespace vantelo_mzk {

class GroundCollideComponent : public CollideComponent {
public:
    GroundCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;
};

} // namespace vantelo_mzk
