#pragma once
// The way into the clouds: used once, then requests the rise transition.

#include "components/BehaviourComponent.h"

namespace vantelo_mzk {

class SkyBumperBehaviourComponent : public BehaviourComponent {
public:
    SkyBumperBehaviourComponent(Object* owner, pf::Dictionary* properties);
    void action(Player* player, int side) override;
};

} // namespace vantelo_mzk
