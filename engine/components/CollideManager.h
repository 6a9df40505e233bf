#pragma once
// Once per tick, finds which level objects the player's box touches, on
// which side and how deep, and hands each contact to the object's collide
// component, nearest obstacle first in the direction of motion.

#include "components/CollideComponent.h"

#include "pf/base/Geometry.h"

#include <vector>

namespace vantelo_mzk {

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

    // What the pass keeps of the component is read again at the next pass start.
    void markStale(CollideComponent* component);
    void markAllStale() { m_allStale = true; }

private:
    CollideManager() = default;

    struct Edges {
        float left, right, bottom, top;
    };
    // What the pass reads of one registered component, kept between passes
    // until the component or its object reports a change: level objects
    // rarely move, so most passes read none of them.
    struct Slot {
        CollideComponent* component;
        Object* object;
        Edges edges;
        // The component's half size when the edges were read.
        pf::Point half;
        // The object's centre in the world when the edges were read.
        pf::Point centre;
        CollideComponent::HalfBoundsRule rule;
        // Changed since read; waiting in m_staleSlots.
        bool stale;
        bool queued;
        // Unregistered during the pass: the slot goes when it ends.
        bool removed;
    };
    // What the coin's half size reads of the player.
    struct MagnetKey {
        Player* player;
        bool magnet;
        int state;
        bool operator==(const MagnetKey& other) const
        {
            return player == other.player && magnet == other.magnet && state == other.state;
        }
    };

    static Edges edgesOf(CollideComponent* component);
    static Edges edgesOf(CollideComponent* component, pf::Point& half);
    static MagnetKey magnetKey();
    unsigned int takeSlot(CollideComponent* component);
    void freeSlot(unsigned int slot);
    void read(Slot& slot);
    void refresh();
    template <int Direction> static bool before(const Edges& a, const Edges& b);
    template <int Direction> void sortOrder();
    static bool before(int direction, const Edges& a, const Edges& b);
    void endPass();

    bool m_bypassCollisions = false;
    int m_collideDirection = kDirectionRightDown;
    std::vector<CollideComponent*> m_components;
    // The registry as slot numbers, in the same order as m_components once a
    // pass has ended (removals during a pass wait for its end here).
    std::vector<unsigned int> m_order;
    std::vector<Slot> m_slots;
    std::vector<unsigned int> m_freeSlots;
    std::vector<unsigned int> m_staleSlots;
    bool m_allStale = true;
    MagnetKey m_magnetKey{nullptr, false, 0};
    bool m_magnetKeyKnown = false;
    // Some slot's half size is the component's own, read every pass.
    bool m_ownHalfSeen = false;
    // Components unregistered during a pass keep the registry's reference until it ends.
    std::vector<CollideComponent*> m_deferredReleases;
    bool m_inPass = false;
    bool m_deleteWhenPassEnds = false;
};

} // namespace vantelo_mzk
