/*
 * Enters each monitor in the shared MonitorManager as it is built and takes it out on request.
 */
#include "components/MonitorComponent.h"

#include "components/ComponentKind.h"
#include "components/MonitorManager.h"

namespace vantelo_mzk {

MonitorComponent::MonitorComponent(Object* owner, pf::Dictionary* properties)
    : Component(owner, properties, kComponentKindMonitor)
{
    addToManager();
}

void MonitorComponent::addToManager()
{
    MonitorManager::sharedManager()->addMonitorComponent(this);
}

void MonitorComponent::removeFromManager()
{
    // Uses existingManager, so a removal after the manager is gone does not build a new one.
    if (MonitorManager* manager = MonitorManager::existingManager()) manager->removeMonitorComponent(this);
}

} // namespace vantelo_mzk
