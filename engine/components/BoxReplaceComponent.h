#pragma once
// Pushes the player out of a solid object and trims his velocity, only
// against the direction of motion.

#include "components/ReplaceComponent.h"

namespace vantelo_mzk {

class BoxReplaceComponent : public ReplaceComponent {
public:
    BoxReplaceComponent(Object* owner, pf::Dictionary* properties);
    void replace(Player* player, int side, pf::Point penetration) override;
};

} // namespace vantelo_mzk
