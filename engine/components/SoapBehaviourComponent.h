#pragma once
// Soap pickup: gives the soap item.

#include "components/BehaviourComponent.h"

namespace vantelo_mzk {

class SoapBehaviourComponent : public BehaviourComponent {
public:
    SoapBehaviourComponent(Object* owner, pf::Dictionary* properties);
    void action(Player* player, int side) override;
};

} // namespace vantelo_mzk
