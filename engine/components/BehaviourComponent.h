#pragma once
// Kind base of the components that give an object its effect on the player;
// run by the collide component of the same object.

#include "components/Component.h"

namespace vantelo_mzk {

class Player;

class BehaviourComponent : public Component {
public:
    virtual void action(Player* player, int side) = 0;

    void removeFromManager() override;
    void addToManager() override;

protected:
    BehaviourComponent(Object* owner, pf::Dictionary* properties);
};

} // namespace vantelo_mzk
