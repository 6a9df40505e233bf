/*
 * Keeps the list of live monitors and runs them in passes. sharedManager builds the single
 * instance on first use and registers its deletion, while existingManager may return null. Adding
 * takes a reference and removing gives it back. A pass works on its own retained copy of the list,
 * so monitors can change the list, or even ask for the manager's deletion, while it runs.
 */
#include "components/MonitorManager.h"

#include "components/MonitorComponent.h"

#include "pf/test/Harness.h"

#include <algorithm>

namespace vantelo_mzk {

namespace {
MonitorManager* s_monitorManager = nullptr;
}

MonitorManager* MonitorManager::sharedManager()
{
    if (!s_monitorManager) {
        s_monitorManager = new MonitorManager();
        pf::SingletonRegistry::add(&s_monitorManager, pf::SingletonRegistry::kServices, [] { deleteManager(); });
    }
    return s_monitorManager;
}

MonitorManager* MonitorManager::existingManager()
{
    return s_monitorManager;
}

void MonitorManager::deleteManager()
{
    MonitorManager* manager = s_monitorManager;
    // Cleared before the delete, so existingManager already returns null while the components are
    // released.
    s_monitorManager = nullptr;
    if (manager && manager->m_inPass) {
        // A monitor's post tore the run down: the pass stops and frees the manager as it unwinds.
        manager->m_deleteWhenPassEnds = true;
        return;
    }
    delete manager;
}

MonitorManager::~MonitorManager()
{
    std::vector<MonitorComponent*> components;
    // Emptying the member first means a release that leads back to removeMonitorComponent finds no
    // entry and gives nothing back twice.
    components.swap(m_components);
    for (MonitorComponent* component : components)
        component->release();
}

void MonitorManager::addMonitorComponent(MonitorComponent* component)
{
    if (!component) return;
    component->retain();
    m_components.push_back(component);
}

void MonitorManager::removeMonitorComponent(MonitorComponent* component)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it == m_components.end()) return;
    m_components.erase(it);
    component->release();
}

void MonitorManager::update()
{
    // A nested call would refill m_pass while the outer loop is walking it.
    if (m_inPass) return;
    // Monitors post notifications whose handlers may build or drop objects.
    m_inPass = true;
    // A monitor added during the pass waits for the next one; one removed during it is still
    // updated, kept alive by the extra reference.
    m_pass.assign(m_components.begin(), m_components.end());
    for (MonitorComponent* component : m_pass)
        component->retain();
    for (MonitorComponent* component : m_pass) {
        if (m_deleteWhenPassEnds) break;
        component->update();
    }
    for (MonitorComponent* component : m_pass)
        component->release();
    m_pass.clear();
    m_inPass = false;
    // Stays last, since no member may be touched after it.
    if (m_deleteWhenPassEnds) delete this;
}

} // namespace vantelo_mzk
