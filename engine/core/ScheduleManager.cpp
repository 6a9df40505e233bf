/*
 * Keeps a list of raw object pointers and calls update on each listed one per updateSchedule, in
 * the order they were added. Those calls may add, remove or clear entries meanwhile, so while
 * m_inPass is set removal only nulls slots, and compact drops the nulls afterwards. A callback in
 * RefRegistry, set up by the constructor and taken out by the destructor, unlists objects that
 * die.
 */
#include "core/ScheduleManager.h"

#include "pf/base/Ref.h"
#include "pf/base/RefRegistry.h"
#include "pf/test/Harness.h"

#include <algorithm>

namespace vantelo_mzk {

ScheduleManager* ScheduleManager::s_scheduleManager = nullptr;

ScheduleManager* ScheduleManager::sharedManager()
{
    if (!s_scheduleManager) {
        s_scheduleManager = new ScheduleManager();
        pf::SingletonRegistry::addDeleting(s_scheduleManager, pf::SingletonRegistry::kServices);
    }
    return s_scheduleManager;
}

ScheduleManager::ScheduleManager()
{
    // A scheduled object that dies while listed is dropped instead of dangling.
    m_registryId = pf::RefRegistry::addRegistry([this](pf::Ref* object) -> std::string {
        const auto listed = std::count(m_objects.begin(), m_objects.end(), object);
        if (listed == 0) return "";
        removeUpdateSchedule(object);
        return "ScheduleManager update schedule";
    });
}

ScheduleManager::~ScheduleManager()
{
    pf::RefRegistry::removeRegistry(m_registryId);
}

void ScheduleManager::addUpdateSchedule(pf::Ref* object)
{
    if (!object) return;
    object->markRegistered();
    m_objects.push_back(object);
}

void ScheduleManager::removeUpdateSchedule(pf::Ref* object)
{
    if (m_inPass) {
        // Slots are nulled so the running pass keeps its indices.
        for (pf::Ref*& entry : m_objects) {
            if (entry == object) {
                entry = nullptr;
                m_needsCompact = true;
            }
        }
        return;
    }
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
}

void ScheduleManager::clearManager()
{
    if (m_inPass) {
        // The size must not shrink here, since the running pass still indexes up to its starting
        // count.
        std::fill(m_objects.begin(), m_objects.end(), nullptr);
        m_needsCompact = true;
        return;
    }
    m_objects.clear();
}

std::size_t ScheduleManager::count() const
{
    // Nulled slots are left out, so removals show even during a pass: three entries with one
    // nulled give 2.
    return static_cast<std::size_t>(std::count_if(m_objects.begin(), m_objects.end(), [](pf::Ref* r) { return r; }));
}

void ScheduleManager::updateSchedule(float dt)
{
    m_inPass = true;
    // Objects added during the pass first update on the next tick.
    const std::size_t n = m_objects.size();
    for (std::size_t i = 0; i < n; ++i) {
        // An index survives push_back moving the vector's storage, and the slot is read only now,
        // so an object removed by an earlier one is skipped.
        pf::Ref* object = m_objects[i];
        if (object) object->update(dt);
    }
    m_inPass = false;
    if (m_needsCompact) compact();
}

void ScheduleManager::compact()
{
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), nullptr), m_objects.end());
    m_needsCompact = false;
}

} // namespace vantelo_mzk
