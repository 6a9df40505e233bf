#pragma once
// Plain trigger: only runs the object's behaviour.

#include "components/CollideComponent.h"

namespace vantelo_mzk {

class QuitEnvironmentCollideComponent : public CollideComponent {
public:
    QuitEnvironmentCollideComponent(Object* owner, pf::Dictionary* properties);
    void collide(Player* player, int side, pf::Point penetration) override;
};

} // namespace vantelo_mzk
