#include "components/CollideManager.h"

#include "components/CollideComponent.h"
#include "components/CollideSide.h"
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
    for (CollideComponent* component : components)
        component->release();
}

void CollideManager::addCollideComponent(CollideComponent* component)
{
    if (!component) return;
    component->retain();
    m_components.push_back(component);
}

void CollideManager::removeCollideComponent(CollideComponent* component)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it == m_components.end()) return;
    m_components.erase(it);
    if (m_inPass)
        m_deferredReleases.push_back(component);
    else
        component->release();
}

int CollideManager::checkCollideDirection(Player* player)
{
    const pf::Point v = player->getVelocity();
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
    if (Brick* brick = object->getBrick()) centre += brick->getPosition();
    half = component->getHalfBounds();
    return Edges{centre.x - half.x, centre.x + half.x, centre.y - half.y, centre.y + half.y};
}

void CollideManager::readCentresFrom(std::size_t first)
{
    for (std::size_t i = first; i < m_pass.size(); ++i) {
        PassEntry& entry = m_pass[i];
        if (!entry.centreUsable || entry.centreKnown) continue;
        entry.centre = entry.object->getPositionInWorld();
        entry.centreKnown = true;
    }
}

void CollideManager::prefetchObject(const Object* object)
{
    if (!object) return;
    const char* bytes = reinterpret_cast<const char*>(object);
    for (std::size_t offset = 0; offset < sizeof(Object); offset += 64)
        __builtin_prefetch(bytes + offset);
}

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

template <int Direction> bool CollideManager::orderIn(const PassEntry& a, const PassEntry& b)
{
    return before(Direction, a.edges, b.edges);
}

template <class Order> void CollideManager::sortPass(Order order)
{
    if (m_pass.size() > 1 && !std::is_sorted(m_pass.begin(), m_pass.end(), order)) {
        std::sort(m_pass.begin(), m_pass.end(), order);
        for (std::size_t i = 0; i < m_pass.size(); ++i)
            m_components[i] = m_pass[i].component;
    }
}

bool CollideManager::collideManagerSort(CollideComponent* a, CollideComponent* b)
{
    return before(getCollideManager()->m_collideDirection, edgesOf(a), edgesOf(b));
}

void CollideManager::collidePlayer(Player* player)
{
    if (m_bypassCollisions || !player || m_inPass) return;
    m_collideDirection = checkCollideDirection(player);

    // Handlers run inside the pass (pick-ups, transitions) may add or remove
    // components, so the pass walks its own copy, sorted in place together
    // with the registry; removals keep their reference until the pass ends.
    // Level objects rarely move, so the order of the previous pass usually
    // still holds and the sort is skipped.
    m_inPass = true;
    m_pass.clear();
    // The components and their objects lie all over the heap: fetching a few
    // ahead overlaps the misses that otherwise make up most of this loop.
    constexpr std::size_t kComponentsAhead = 8;
    constexpr std::size_t kObjectsAhead = 4;
    const std::size_t registered = m_components.size();
    for (std::size_t i = 0; i < registered; ++i) {
        if (i + kComponentsAhead < registered) __builtin_prefetch(m_components[i + kComponentsAhead]);
        if (i + kObjectsAhead < registered) prefetchObject(m_components[i + kObjectsAhead]->storedObject());
        CollideComponent* component = m_components[i];
        PassEntry entry{component, nullptr, Edges{0, 0, 0, 0}, pf::Point(), pf::Point(), false, false};
        if (Object* object = component->getObject()) {
            entry.object = object;
            entry.edges = edgesOf(component, entry.half);
            entry.centreUsable = true;
        }
        m_pass.push_back(entry);
    }
    // One comparator per direction, so the check and the sort compare inline.
    switch (m_collideDirection) {
    case kDirectionRightDown: sortPass(orderIn<kDirectionRightDown>); break;
    case kDirectionLeftDown: sortPass(orderIn<kDirectionLeftDown>); break;
    case kDirectionLeftUp: sortPass(orderIn<kDirectionLeftUp>); break;
    case kDirectionRightUp: sortPass(orderIn<kDirectionRightUp>); break;
    default: {
        const int direction = m_collideDirection;
        sortPass([direction](const PassEntry& a, const PassEntry& b) { return before(direction, a.edges, b.edges); });
    }
    }

    // Until the first contact nothing has run but getters, so the player's
    // box and each component's half size are those read at the start, and an
    // object's centre read now is its centre at the start: far objects cost
    // no virtual calls. From the first contact on, all is read afresh, and
    // the start centres of the rest are read before it is handed over.
    const pf::Point startPosition = player->getPosition();
    const pf::Point startHalf = player->getHalfBounds();
    bool contacted = false;
    const std::size_t count = m_pass.size();
    for (std::size_t i = 0; i < count && !m_deleteWhenPassEnds; ++i) {
        PassEntry& entry = m_pass[i];
        CollideComponent* component = entry.component;
        pf::Point p = startPosition;
        pf::Point hp = startHalf;
        pf::Point ho = entry.half;
        if (contacted) {
            p = player->getPosition();
            hp = player->getHalfBounds();
            ho = component->getHalfBounds();
        } else if (entry.centreUsable && !entry.centreKnown) {
            if (i + kObjectsAhead < count) prefetchObject(m_pass[i + kObjectsAhead].object);
            entry.centre = entry.object->getPositionInWorld();
            entry.centreKnown = true;
        }
        // Cheap reject with a point of slack for rounding; the exact test below decides.
        if (entry.centreUsable && (std::fabs(p.x - entry.centre.x) > ho.x + hp.x + 1.0f ||
                                   std::fabs(p.y + hp.y - entry.centre.y) > ho.y + hp.y + 1.0f))
            continue;
        Object* object = component->getObject();
        if (!object || !object->getIsAvailable() || object->getIsBroken()) continue;

        const pf::Point c = object->getPositionInWorld();
        const float dx = p.x - c.x;
        const float depthX = ho.x + hp.x - std::fabs(dx);
        if (!(depthX > 0.0f)) continue;
        const float dy = (p.y + hp.y) - c.y;
        const float depthY = ho.y + hp.y - std::fabs(dy);
        if (!(depthY > 0.0f)) continue;

        int side;
        pf::Point penetration;
        if (depthX < depthY) {
            side = dx < 0.0f ? kCollideSideRight : kCollideSideLeft;
            penetration = pf::Point(dx < 0.0f ? -depthX : depthX, 0.0f);
        } else {
            side = dy < 0.0f ? kCollideSideTop : kCollideSideBottom;
            penetration = pf::Point(0.0f, dy < 0.0f ? -depthY : depthY);
        }
        if (!contacted) {
            readCentresFrom(i + 1);
            contacted = true;
        }
        // Kept alive through its own contact, whatever the posts it makes lead to.
        object->retain();
        component->collide(player, side, penetration);
        object->release();
    }

    m_pass.clear();
    m_inPass = false;
    if (!m_deferredReleases.empty()) {
        std::vector<CollideComponent*> released;
        released.swap(m_deferredReleases);
        for (CollideComponent* component : released)
            component->release();
    }
    if (m_deleteWhenPassEnds) delete this;
}

} // namespace vantelo_mzk
