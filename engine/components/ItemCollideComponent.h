#pragma once
// Item holder: its behaviour gives the item, or it explodes in the super state.

#include "components/CollideComponent.h"

namespace vantelo_mzk {

class ItemCollideComponent : public CollideComponent {
public:
    ItemCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;
};

} // namespace vantelo_mzk
