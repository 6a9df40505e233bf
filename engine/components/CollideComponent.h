#pragma once
// Kind base of the components that react first when the player touches the
// object; registered with the collision manager.

#include "components/Component.h"

#include "pf/base/Geometry.h"

namespace vantelo_mzk {

class CollideManager;
class Player;

class CollideComponent : public Component {
public:
    ~CollideComponent() override;

    virtual void collide(Player* player, int side, pf::Point penetration) = 0;
    // Half size used by the collision test and sort; the object's by default.
    virtual pf::Point getHalfBounds();

    void setObject(Object* object) override;
    void removeFromManager() override;
    void addToManager() override;

    // What the collision manager keeps of this component between passes is
    // out of date: its object moved or resized, or its half size changed.
    void geometryChanged();

    // How the half size may be kept between passes. Own: read every pass, as
    // an override may answer anything. Object: the object's half size, which
    // the object reports changes of. Magnet: the object's, enlarged by the
    // player's magnet rule (the coin's), kept while that rule reads the same.
    enum class HalfBoundsRule { Own, Object, Magnet };
    HalfBoundsRule getHalfBoundsRule() const { return m_halfBoundsRule; }
    // The component factory's classes keep to their rule.
    void setHalfBoundsRule(HalfBoundsRule rule);

protected:
    CollideComponent(Object* owner, pf::Dictionary* properties);

private:
    friend class CollideManager;
    friend class Object;

    void watchObject(Object* object);
    void unwatchObject();

    HalfBoundsRule m_halfBoundsRule = HalfBoundsRule::Own;
    // The manager's slot for this component while registered, or -1.
    int m_collideSlot = -1;
    // The object whose geometry changes reach this component, and the next
    // component watching the same object.
    Object* m_watched = nullptr;
    CollideComponent* m_nextWatcher = nullptr;
};

} // namespace vantelo_mzk
