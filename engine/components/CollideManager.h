#pragma once
// Once per tick, finds which level objects the player's box touches, on
// which side and how deep, and hands each contact to the object's collide
// component, nearest obstacle first in the direction of motion.

#include "pf/base/Geometry.h"

#include <vector>

namespace vantelo_mzk {

class CollideComponent;
class Object;
class Player;

class CollideManager {
public:
    enum Direction {
        kDirectionRightDown = 0,
        kDirectionLeftDown = 3,
        kDirectionLeftUp = 4,
        kDirectionRightUp = 7,
    };

    static CollideManager* getCollideManager();
    // The manager if one exists, without creating it.
    static CollideManager* existingCollideManager();
    // From inside a pass, the deletion waits until the pass ends.
    static void deleteCollideManager();

    virtual ~CollideManager();
    virtual bool getBypassCollisions() const { return m_bypassCollisions; }
    virtual void setBypassCollisions(bool bypass) { m_bypassCollisions = bypass; }
    virtual int getCollideDirection() const { return m_collideDirection; }

    // Retains the component until it is removed.
    void addCollideComponent(CollideComponent* component);
    void removeCollideComponent(CollideComponent* component);
    const std::vector<CollideComponent*>& getComponents() const { return m_components; }

    static int checkCollideDirection(Player* player);
    // True when a must be resolved before b under the current direction.
    static bool collideManagerSort(CollideComponent* a, CollideComponent* b);
    void collidePlayer(Player* player);

private:
    CollideManager() = default;

    struct Edges {
        float left, right, bottom, top;
    };
    struct PassEntry {
        CollideComponent* component;
        Object* object;
        Edges edges;
        // The component's half size when the edges were read.
        pf::Point half;
        // The object's centre in the world at the start of the pass, for a cheap reject;
        // read when first needed, and for all that remain before the first contact.
        pf::Point centre;
        bool centreUsable;
        bool centreKnown;
    };

    static Edges edgesOf(CollideComponent* component);
    static Edges edgesOf(CollideComponent* component, pf::Point& half);
    void readCentresFrom(std::size_t first);
    template <int Direction> static bool orderIn(const PassEntry& a, const PassEntry& b);
    template <class Order> void sortPass(Order order);
    static void prefetchObject(const Object* object);
    static bool before(int direction, const Edges& a, const Edges& b);

    bool m_bypassCollisions = false;
    int m_collideDirection = kDirectionRightDown;
    std::vector<CollideComponent*> m_components;
    // Reused every pass so a steady tick allocates nothing.
    std::vector<PassEntry> m_pass;
    // Components unregistered during a pass keep the registry's reference until it ends.
    std::vector<CollideComponent*> m_deferredReleases;
    bool m_inPass = false;
    bool m_deleteWhenPassEnds = false;
};

} // namespace vantelo_mzk
