#pragma once
// Kind base of the components that push the player out of solid objects.

#include "components/Component.h"

#include "pf/base/Geometry.h"

namespace vantelo_mzk {

class Player;

class ReplaceComponent : public Component {
public:
    virtual void replace(Player* player, int side, pf::Point penetration) = 0;

protected:
    ReplaceComponent(Object* owner, pf::Dictionary* properties);
};

} // namespace vantelo_mzk
