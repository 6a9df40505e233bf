#pragma once
// Hedgehogs and birds: a hit explodes the enemy (its sprite stays), stops the
// player and costs coins unless he has soap.

#include "components/BehaviourComponent.h"

namespace vantelo_mzk {

class EnnemyCollideBehaviourComponent : public BehaviourComponent {
public:
    EnnemyCollideBehaviourComponent(Object* owner, pf::Dictionary* properties);
    void action(Player* player, int side) override;

    // The enemy hit a player who was not in the super state.
    bool isKilled() const { return m_killed; }

private:
    bool m_killed = false;
};

} // namespace vantelo_mzk
