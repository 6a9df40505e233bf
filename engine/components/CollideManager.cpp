/*
 * Tests the player's box against the registered objects and hands each overlap to the object's
 * collide component. Components sit in slots that cache edges, half size and centre, and m_order
 * lists those slots in the order they are tried, which depends on the player's direction. A pass
 * refreshes stale slots, sorts if needed, walks the order and then settles what the handlers
 * removed. Between passes m_components and m_order describe the same set, so adding and removing
 * must update both. Geometry changes have to reach markStale, or the cached values stay in use.
 */
#include "components/CollideManager.h"

#include "components/CollideComponent.h"
#include "components/CollideSide.h"
#include "core/GameManager.h"
#include "core/World.h"
#include "objects/Object.h"
#include "player/Player.h"
#include "world/Brick.h"

#include "pf/test/Harness.h"

#include <algorithm>
#include <cmath>

namespace vantelo_mzk {

namespace {
CollideManager* s_collideManager = nullptr;
}

CollideManager* CollideManager::getCollideManager()
{
    if (!s_collideManager) {
        s_collideManager = new CollideManager();
        pf::SingletonRegistry::add(&s_collideManager, pf::SingletonRegistry::kServices, [] { deleteCollideManager(); });
    }
    return s_collideManager;
}

CollideManager* CollideManager::existingCollideManager()
{
    return s_collideManager;
}

void CollideManager::deleteCollideManager()
{
    CollideManager* manager = s_collideManager;
    // Cleared first, so while a pass is still unwinding existingCollideManager returns null and
    // getCollideManager makes a new manager.
    s_collideManager = nullptr;
    if (manager && manager->m_inPass) {
        // A handler tore the run down: the pass delivers no more contacts
        // and frees the manager once it unwinds.
        manager->m_deleteWhenPassEnds = true;
        return;
    }
    delete manager;
}

CollideManager::~CollideManager()
{
    std::vector<CollideComponent*> components;
    components.swap(m_components);
    for (CollideComponent* component : components) {
        // Slot and link are undone before the release, so a component that outlives the manager no
        // longer reports to it or stays in its object's list.
        component->m_collideSlot = -1;
        component->unwatchObject();
        component->release();
    }
}

unsigned int CollideManager::takeSlot(CollideComponent* component)
{
    unsigned int index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        index = static_cast<unsigned int>(m_slots.size());
        m_slots.push_back(Slot{});
        // Room for every slot, so marking and freeing never allocate.
        m_staleSlots.reserve(m_slots.capacity());
        m_freeSlots.reserve(m_slots.capacity());
    }
    Slot& slot = m_slots[index];
    // A slot still waiting in the stale list keeps its place there.
    const bool queued = slot.queued;
    // Carrying queued over keeps markStale from listing the index a second time and outgrowing the
    // reserved room.
    slot = Slot{component,   nullptr,     Edges{0, 0, 0, 0},
                pf::Point(), pf::Point(), CollideComponent::HalfBoundsRule::Own,
                false,       queued,      false};
    return index;
}

void CollideManager::freeSlot(unsigned int index)
{
    // The queued flag is left alone, since the index may still wait in m_staleSlots; refresh
    // passes over a slot without a component.
    m_slots[index].component = nullptr;
    m_slots[index].object = nullptr;
    m_slots[index].removed = false;
    m_freeSlots.push_back(index);
}

void CollideManager::addCollideComponent(CollideComponent* component)
{
    if (!component) return;
    component->retain();
    m_components.push_back(component);
    const unsigned int index = takeSlot(component);
    component->m_collideSlot = static_cast<int>(index);
    component->watchObject(component->getObject());
    // Joins at the end, unsorted; the next pass reads its geometry and puts it in its place.
    m_order.push_back(index);
    markStale(component);
}

void CollideManager::removeCollideComponent(CollideComponent* component)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it == m_components.end()) return;
    m_components.erase(it);
    component->unwatchObject();
    const int index = component->m_collideSlot;
    component->m_collideSlot = -1;
    if (m_inPass) {
        // The pass walks the order as it was at its start; the slot goes when it ends.
        if (index >= 0) m_slots[static_cast<std::size_t>(index)].removed = true;
        // The list's reference moves here, so a component that unregisters itself from its own
        // handler is not freed while that handler runs.
        m_deferredReleases.push_back(component);
        return;
    }
    if (index >= 0) {
        const auto slot = static_cast<unsigned int>(index);
        m_order.erase(std::find(m_order.begin(), m_order.end(), slot));
        freeSlot(slot);
    }
    component->release();
}

void CollideManager::markStale(CollideComponent* component)
{
    const int index = component->m_collideSlot;
    if (index < 0 || static_cast<std::size_t>(index) >= m_slots.size()) return;
    Slot& slot = m_slots[static_cast<std::size_t>(index)];
    // The index may come from another manager: after a teardown inside a pass, components of the
    // old one still carry their slot numbers. Only the slot's own component may mark it.
    if (slot.component != component) return;
    slot.stale = true;
    if (slot.queued) return;
    slot.queued = true;
    m_staleSlots.push_back(static_cast<unsigned int>(index));
}

int CollideManager::checkCollideDirection(Player* player)
{
    const pf::Point v = player->getVelocity();
    // A speed of exactly zero counts as right and as up, so a standing player gets
    // kDirectionRightUp.
    if (v.x >= 0.0f) return v.y < 0.0f ? kDirectionRightDown : kDirectionRightUp;
    return v.y < 0.0f ? kDirectionLeftDown : kDirectionLeftUp;
}

CollideManager::Edges CollideManager::edgesOf(CollideComponent* component)
{
    pf::Point half;
    return edgesOf(component, half);
}

CollideManager::Edges CollideManager::edgesOf(CollideComponent* component, pf::Point& half)
{
    Object* object = component->getObject();
    pf::Point centre = object->getPosition();
    // The object's position is relative to its brick, so both are added before the half size is
    // applied.
    if (Brick* brick = object->getBrick()) centre += brick->getPosition();
    half = component->getHalfBounds();
    return Edges{centre.x - half.x, centre.x + half.x, centre.y - half.y, centre.y + half.y};
}

CollideManager::MagnetKey CollideManager::magnetKey()
{
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    Player* player = world ? world->getPlayer() : nullptr;
    const bool magnet = player && player->getHasMagnetBehavior();
    // The state enters the key only under a magnet, so that without one a state change does not
    // force a full reread.
    return MagnetKey{player, magnet, magnet ? player->getSpecialState() : 0};
}

void CollideManager::read(Slot& slot)
{
    CollideComponent* component = slot.component;
    slot.rule = component->getHalfBoundsRule();
    // Set on any read but cleared only by a full reread, so refresh may run its last loop
    // needlessly but does not miss an Own slot.
    if (slot.rule == CollideComponent::HalfBoundsRule::Own) m_ownHalfSeen = true;
    slot.object = component->getObject();
    if (slot.object) {
        slot.edges = edgesOf(component, slot.half);
        slot.centre = slot.object->getPositionInWorld();
    } else {
        slot.edges = Edges{0, 0, 0, 0};
        slot.half = pf::Point();
        slot.centre = pf::Point();
    }
    slot.stale = false;
}

void CollideManager::refresh()
{
    // The coin's half size follows the player's magnet: when that changes,
    // every slot is read again.
    const MagnetKey key = magnetKey();
    // The first pass has no known key and so reads everything as well. A different player object
    // also changes the key.
    if (!m_magnetKeyKnown || !(key == m_magnetKey)) {
        m_magnetKey = key;
        m_magnetKeyKnown = true;
        m_allStale = true;
    }
    if (m_allStale) {
        m_allStale = false;
        m_ownHalfSeen = false;
        // The flags must fall together with the list: a slot left queued without an entry would be
        // ignored by markStale and never refreshed from the list again.
        for (Slot& slot : m_slots)
            slot.queued = false;
        m_staleSlots.clear();
        for (unsigned int index : m_order)
            read(m_slots[index]);
        return;
    }
    for (unsigned int index : m_staleSlots) {
        Slot& slot = m_slots[index];
        slot.queued = false;
        // An entry can outlive its component, as a freed slot stays listed until this loop.
        if (slot.component && !slot.removed && slot.stale) read(slot);
    }
    m_staleSlots.clear();
    if (m_ownHalfSeen) {
        for (unsigned int index : m_order) {
            Slot& slot = m_slots[index];
            if (slot.rule == CollideComponent::HalfBoundsRule::Own) read(slot);
        }
    }
}

// Puts the object the player reaches first in front. Moving right, left edge 10 comes before 20;
// moving left, the larger right edge wins. Equal edges are settled by height: falling takes top 50
// before top 30, rising takes the lower bottom. Two equal boxes give false both ways, as std::sort
// requires.
inline bool CollideManager::before(int direction, const Edges& a, const Edges& b)
{
    switch (direction) {
    case kDirectionRightDown:
        if (a.left != b.left) return a.left < b.left;
        return a.top > b.top;
    case kDirectionLeftDown:
        if (a.right != b.right) return a.right > b.right;
        return a.top > b.top;
    case kDirectionLeftUp:
        if (a.right != b.right) return a.right > b.right;
        return a.bottom < b.bottom;
    case kDirectionRightUp:
        if (a.left != b.left) return a.left < b.left;
        return a.bottom < b.bottom;
    default:
        return false;
    }
}

template <int Direction> bool CollideManager::before(const Edges& a, const Edges& b)
{
    // The direction is a compile-time constant here, so the switch can fold away inside the sort's
    // comparison.
    return before(Direction, a, b);
}

template <int Direction> void CollideManager::sortOrder()
{
    const std::vector<Slot>& slots = m_slots;
    auto order = [&slots](unsigned int a, unsigned int b) { return before<Direction>(slots[a].edges, slots[b].edges); };
    if (m_order.size() > 1 && !std::is_sorted(m_order.begin(), m_order.end(), order)) {
        std::sort(m_order.begin(), m_order.end(), order);
        // Rewrites m_components in the same order. The sizes match, because endPass has settled
        // earlier removals before a new sort starts.
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_components[i] = m_slots[m_order[i]].component;
    }
}

bool CollideManager::collideManagerSort(CollideComponent* a, CollideComponent* b)
{
    // Reads both edges afresh from the components, not from the slots, and uses the direction of
    // the latest pass.
    return before(getCollideManager()->m_collideDirection, edgesOf(a), edgesOf(b));
}

void CollideManager::collidePlayer(Player* player)
{
    // The m_inPass test turns away a call made from a handler, which would re-sort the order while
    // it is being walked.
    if (m_bypassCollisions || !player || m_inPass) return;
    m_collideDirection = checkCollideDirection(player);

    // Handlers run inside the pass (pick-ups, transitions) may add or remove
    // components: additions join the order after the walked part, removals
    // leave their slot in place and keep their reference until the pass ends.
    m_inPass = true;
    refresh();
    // Level objects rarely move, so the order of the previous pass usually
    // still holds and the sort is skipped.
    switch (m_collideDirection) {
    case kDirectionRightDown:
        sortOrder<kDirectionRightDown>();
        break;
    case kDirectionLeftDown:
        sortOrder<kDirectionLeftDown>();
        break;
    case kDirectionLeftUp:
        sortOrder<kDirectionLeftUp>();
        break;
    case kDirectionRightUp:
        sortOrder<kDirectionRightUp>();
        break;
    default:
        break;
    }

    // Between contacts nothing runs but getters, so the player's box read
    // after the last contact (or at the start) holds, and so does each half
    // size kept in a slot unless the component reported a change. Far objects
    // are rejected on the centres kept at the start with a point of slack for
    // rounding; the exact test below decides on the centre read afresh.
    pf::Point p = player->getPosition();
    pf::Point hp = player->getHalfBounds();
    bool contacted = false;
    bool magnetChanged = false;
    // Fixed before the walk, so a component added by a handler waits for the next pass.
    const std::size_t count = m_order.size();
    for (std::size_t i = 0; i < count && !m_deleteWhenPassEnds; ++i) {
        // Looked up anew on each turn and not used after collide, because a component added by a
        // handler can make m_slots reallocate.
        const Slot& slot = m_slots[m_order[i]];
        CollideComponent* component = slot.component;
        pf::Point ho = slot.half;
        // Refresh runs only at the start, so once a handler has run, sizes it may have changed are
        // asked for again. After a magnet change this covers the Magnet slots for the rest of the
        // pass.
        if (contacted && (slot.stale || slot.removed || slot.rule == CollideComponent::HalfBoundsRule::Own ||
                          (magnetChanged && slot.rule == CollideComponent::HalfBoundsRule::Magnet)))
            ho = component->getHalfBounds();
        // The player's position is at the foot of his box, so its centre is p.y + hp.y. With half
        // widths 10 and 15, a centre distance above 26 is rejected here.
        if (slot.object && (std::fabs(p.x - slot.centre.x) > ho.x + hp.x + 1.0f ||
                            std::fabs(p.y + hp.y - slot.centre.y) > ho.y + hp.y + 1.0f))
            continue;
        Object* object = component->getObject();
        // Checked at the object's own turn, so one made unavailable or broken by an earlier
        // contact of this pass is skipped.
        if (!object || !object->getIsAvailable() || object->getIsBroken()) continue;

        const pf::Point c = object->getPositionInWorld();
        const float dx = p.x - c.x;
        const float depthX = ho.x + hp.x - std::fabs(dx);
        // Boxes that only touch have depth 0 and do not collide; the negated form also rejects a
        // NaN.
        if (!(depthX > 0.0f)) continue;
        const float dy = (p.y + hp.y) - c.y;
        const float depthY = ho.y + hp.y - std::fabs(dy);
        if (!(depthY > 0.0f)) continue;

        int side;
        pf::Point penetration;
        // The axis with the smaller overlap decides. Depths 3 and 8 with the player's centre on
        // the left give the right side and penetration (-3, 0), which moves him back out. Equal
        // depths count as vertical.
        if (depthX < depthY) {
            side = dx < 0.0f ? kCollideSideRight : kCollideSideLeft;
            penetration = pf::Point(dx < 0.0f ? -depthX : depthX, 0.0f);
        } else {
            side = dy < 0.0f ? kCollideSideTop : kCollideSideBottom;
            penetration = pf::Point(0.0f, dy < 0.0f ? -depthY : depthY);
        }
        contacted = true;
        // Kept alive through its own contact, whatever the posts it makes lead to.
        object->retain();
        component->collide(player, side, penetration);
        object->release();
        // The handler may have moved or resized the player, so the remaining objects are tested
        // against his new box.
        p = player->getPosition();
        hp = player->getHalfBounds();
        if (!magnetChanged && !(magnetKey() == m_magnetKey)) magnetChanged = true;
    }
    // Has to stay the last step, since endPass may delete this manager.
    endPass();
}

void CollideManager::endPass()
{
    // Each removal during the pass adds an entry here, so an empty list means that no slot is
    // marked removed.
    if (!m_deferredReleases.empty()) {
        // The slots of the components unregistered during the pass go, in order.
        auto kept = m_order.begin();
        // Compacts in place, with kept trailing the read position: order 4, 7, 2 with 7 removed
        // becomes 4, 2, so the sorted order survives.
        for (unsigned int index : m_order) {
            if (m_slots[index].removed)
                freeSlot(index);
            else
                *kept++ = index;
        }
        m_order.erase(kept, m_order.end());
    }
    // Cleared after the order is settled but before the releases, so a removal they cause takes
    // the direct path instead of being deferred.
    m_inPass = false;
    if (!m_deferredReleases.empty()) {
        std::vector<CollideComponent*> released;
        // Moved to a local list, so the loop does not walk a member that a release could lead back
        // to.
        released.swap(m_deferredReleases);
        for (CollideComponent* component : released)
            component->release();
    }
    // Carries out a teardown requested during the pass; no member may be touched after it.
    if (m_deleteWhenPassEnds) delete this;
}

} // namespace vantelo_mzk
