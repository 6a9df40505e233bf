#pragma once
// Spikes: end the run when they hurt the side of the player they point at,
// unless he is invincible or protected by soap.

#include "components/BehaviourComponent.h"

#include <string>

namespace vantelo_mzk {

class PikesBehaviourComponent : public BehaviourComponent {
public:
    enum Direction {
        kDirectionNone = -1,
        kDirectionUp = 0,
        kDirectionDown = 1,
        kDirectionLeft = 2,
        kDirectionRight = 3
    };

    static int directionOf(const std::string& word);
    // True when spikes pointing this way hurt a player touching them on this side.
    static bool hurts(int direction, int side);

    PikesBehaviourComponent(Object* owner, pf::Dictionary* properties);
    void action(Player* player, int side) override;

    int getDirection() const { return m_direction; }

private:
    int m_direction = kDirectionNone;
};

} // namespace vantelo_mzk
