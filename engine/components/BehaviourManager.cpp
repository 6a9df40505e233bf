/*
 * Keeps one shared list of registered behaviour components and holds a reference on each entry.
 * The manager is created on first request and registered for teardown, and whatever is still
 * listed is released when it goes.
 */
#include "components/BehaviourManager.h"

#include "components/BehaviourComponent.h"

#include "pf/test/Harness.h"

#include <algorithm>

namespace vantelo_mzk {

namespace {
BehaviourManager* s_behaviourManager = nullptr;
}

BehaviourManager* BehaviourManager::sharedManager()
{
    if (!s_behaviourManager) {
        s_behaviourManager = new BehaviourManager();
        pf::SingletonRegistry::add(&s_behaviourManager, pf::SingletonRegistry::kServices, [] { deleteManager(); });
    }
    return s_behaviourManager;
}

BehaviourManager* BehaviourManager::existingManager()
{
    return s_behaviourManager;
}

void BehaviourManager::deleteManager()
{
    BehaviourManager* manager = s_behaviourManager;
    // Cleared before the delete, so code reached from the destructor's releases gets null from
    // existingManager.
    s_behaviourManager = nullptr;
    delete manager;
}

BehaviourManager::~BehaviourManager()
{
    std::vector<BehaviourComponent*> components;
    // Swapped out first, so a release that leads back to removeComponent finds an empty list and
    // cannot disturb the loop.
    components.swap(m_components);
    for (BehaviourComponent* component : components)
        component->release();
}

void BehaviourManager::addComponent(BehaviourComponent* component)
{
    if (!component) return;
    component->retain();
    m_components.push_back(component);
}

void BehaviourManager::removeComponent(BehaviourComponent* component)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it == m_components.end()) return;
    m_components.erase(it);
    component->release();
}

} // namespace vantelo_mzk
