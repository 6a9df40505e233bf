#pragma once
// Obstacles and platforms: explode in the super state; otherwise skin,
// push-out and behaviour of the object act, and a first frontal touch is told.

#include "components/CollideComponent.h"

namespace vantelo_mzk {

class BlockCollideComponent : public CollideComponent {
public:
    BlockCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;

private:
    bool m_touched = false;
};

} // namespace vantelo_mzk
