#pragma once
// Sausage pickup, lost when touched in the super state.

#include "components/CollideComponent.h"

namespace vantelo_mzk {

class SausageCollideComponent : public CollideComponent {
public:
    SausageCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;
};

} // namespace vantelo_mzk
