#pragma once
// Bounces the player up: at least 4 and at most 16 times the scale.

#include "components/BehaviourComponent.h"

namespace vantelo_mzk {

class BumperBehaviourComponent : public BehaviourComponent {
public:
    BumperBehaviourComponent(Object* owner, pf::Dictionary* properties);
    void action(Player* player, int side) override;
};

} // namespace vantelo_mzk
