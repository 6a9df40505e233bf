/*
 * Enters each behaviour component in the shared BehaviourManager as it is constructed.
 */
#include "components/BehaviourComponent.h"

#include "components/BehaviourManager.h"
#include "components/ComponentKind.h"

namespace vantelo_mzk {

BehaviourComponent::BehaviourComponent(Object* owner, pf::Dictionary* properties)
    : Component(owner, properties, kComponentKindBehaviour)
{
    addToManager();
}

void BehaviourComponent::addToManager()
{
    BehaviourManager::sharedManager()->addComponent(this);
}

void BehaviourComponent::removeFromManager()
{
    // existingManager may return null, and then there is nothing to leave.
    if (BehaviourManager* manager = BehaviourManager::existingManager()) manager->removeComponent(this);
}

} // namespace vantelo_mzk
