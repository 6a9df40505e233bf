#pragma once
// The way out of the clouds: used once, then requests the fall transition.

#include "components/BehaviourComponent.h"

namespace vantelo_mzk {

class QuitEnvironmentBehaviourComponent : public BehaviourComponent {
public:
    QuitEnvironmentBehaviourComponent(Object* owner, pf::Dictionary* properties);
    void action(Player* player, int side) override;
};

} // namespace vantelo_mzk
