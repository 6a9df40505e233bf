/*
 * Declares the collide component that answers a contact by posting a bone and taking its object.
 */
#pragma once
// Bone pickup.

#include "components/CollideComponent.h"

namespace vantelo_mzk {

class BoneCollideComponent : public CollideComponent {
public:
    BoneCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;
};

} // namespace vantelo_mzk
