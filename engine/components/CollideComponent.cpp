/*
 * Registers a component with the collide manager on construction and tells that manager when the
 * geometry it keeps goes stale. While registered, the component is also linked into a list headed
 * in its object, through which the object can reach its watchers. These links hold no references,
 * so the destructor must unlink.
 */
#include "components/CollideComponent.h"

#include "components/CollideManager.h"
#include "components/ComponentKind.h"
#include "objects/Object.h"

namespace vantelo_mzk {

CollideComponent::CollideComponent(Object* owner, pf::Dictionary* properties)
    : Component(owner, properties, kComponentKindCollide)
{
    // Registering only marks the component stale; the virtual getHalfBounds is first called in a
    // later refresh, not while subclasses are still being built.
    addToManager();
}

CollideComponent::~CollideComponent()
{
    unwatchObject();
}

pf::Point CollideComponent::getHalfBounds()
{
    Object* object = getObject();
    return object ? object->getHalfBounds() : pf::Point();
}

void CollideComponent::setObject(Object* object)
{
    Component::setObject(object);
    // An unregistered component does not watch; addCollideComponent links it when it joins.
    if (m_collideSlot >= 0) watchObject(object);
    geometryChanged();
}

void CollideComponent::setHalfBoundsRule(HalfBoundsRule rule)
{
    m_halfBoundsRule = rule;
    geometryChanged();
}

void CollideComponent::addToManager()
{
    CollideManager::getCollideManager()->addCollideComponent(this);
}

void CollideComponent::removeFromManager()
{
    if (CollideManager* manager = CollideManager::existingCollideManager()) manager->removeCollideComponent(this);
}

void CollideComponent::geometryChanged()
{
    if (m_collideSlot < 0) return;
    if (CollideManager* manager = CollideManager::existingCollideManager()) manager->markStale(this);
}

void CollideComponent::watchObject(Object* object)
{
    if (object == m_watched) return;
    unwatchObject();
    if (!object) return;
    m_watched = object;
    m_nextWatcher = object->m_collideWatchers;
    object->m_collideWatchers = this;
}

void CollideComponent::unwatchObject()
{
    if (!m_watched) return;
    // Walks the links rather than the nodes, so removing the head needs no special case.
    for (CollideComponent** link = &m_watched->m_collideWatchers; *link; link = &(*link)->m_nextWatcher) {
        if (*link == this) {
            *link = m_nextWatcher;
            break;
        }
    }
    m_watched = nullptr;
    m_nextWatcher = nullptr;
}

} // namespace vantelo_mzk
