#pragma once
// Bumper: shows its contact element and bounces the player through its
// behaviour, or explodes in the super state.

#include "components/CollideComponent.h"

namespace vantelo_mzk {

class BumperCollideComponent : public CollideComponent {
public:
    BumperCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;
};

} // namespace vantelo_mzk
