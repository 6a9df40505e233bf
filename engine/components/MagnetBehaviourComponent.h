#pragma once
// Magnet pickup: gives the magnet item.

#include "components/BehaviourComponent.h"

namespace vantelo_mzk {

class MagnetBehaviourComponent : public BehaviourComponent {
public:
    MagnetBehaviourComponent(Object* owner, pf::Dictionary* properties);
    void action(Player* player, int side) override;
};

} // namespace vantelo_mzk
