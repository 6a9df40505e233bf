#pragma once
// Vehicle blocker: costs a vehicle life with a short invincibility, or ends
// the vehicle.

#include "components/BehaviourComponent.h"

namespace vantelo_mzk {

class ExplodeBehaviourComponent : public BehaviourComponent {
public:
    ExplodeBehaviourComponent(Object* owner, pf::Dictionary* properties);
    void action(Player* player, int side) override;
};

} // namespace vantelo_mzk
