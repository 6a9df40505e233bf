#include "components/CollideComponent.h"

#include "components/CollideManager.h"
#include "components/ComponentKind.h"
#include "objects/Object.h"

namespace vantelo_mzk {

CollideComponent::CollideComponent(Object* owner, pf::Dictionary* properties)
    : Component(owner, properties, kComponentKindCollide)
{
    addToManager();
}

pf::Point CollideComponent::getHalfBounds()
{
    Object* object = getObject();
    return object ? object->getHalfBounds() : pf::Point();
}

void CollideComponent::addToManager()
{
    CollideManager::getCollideManager()->addCollideComponent(this);
}

void CollideComponent::removeFromManager()
{
    if (CollideManager* manager = CollideManager::existingCollideManager()) manager->removeCollideComponent(this);
}

} // namespace vantelo_mzk
