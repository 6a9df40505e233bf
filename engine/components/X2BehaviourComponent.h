#pragma once
// Coin-doubler pickup: gives the coin-doubler item.

#include "components/BehaviourComponent.h"

namespace vantelo_mzk {

class X2BehaviourComponent : public BehaviourComponent {
public:
    X2BehaviourComponent(Object* owner, pf::Dictionary* properties);
    void action(Player* player, int side) override;
};

} // namespace vantelo_mzk
