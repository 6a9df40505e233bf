#pragma once
// Vehicle box: picked up (the sprite stays), or exploded in the super state.

#include "components/CollideComponent.h"

namespace vantelo_mzk {

class BoxCollideComponent : public CollideComponent {
public:
    BoxCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;
};

} // namespace vantelo_mzk
