#pragma once
// Kind base of the components that react first when the player touches the
// object; registered with the collision manager.

#include "components/Component.h"

#include "pf/base/Geometry.h"

namespace vantelo_mzk {

class Player;

class CollideComponent : public Component {
public:
    virtual void collide(Player* player, int side, pf::Point penetration) = 0;
    // Half size used by the collision test and sort; the object's by default.
    virtual pf::Point getHalfBounds();

    void removeFromManager() override;
    void addToManager() override;

protected:
    CollideComponent(Object* owner, pf::Dictionary* properties);
};

} // namespace vantelo_mzk
