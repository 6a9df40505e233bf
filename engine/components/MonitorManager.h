#pragma once
// Registry of the live monitor components of the run, updated once per world
// tick in registration order; holds one reference to each.

#include <vector>

namespace vantelo_mzk {

class MonitorComponent;

class MonitorManager {
public:
    static MonitorManager* sharedManager();
    static MonitorManager* existingManager();
    // From inside a pass, the deletion waits until the pass ends.
    static void deleteManager();

    virtual ~MonitorManager();

    void addMonitorComponent(MonitorComponent* component);
    void removeMonitorComponent(MonitorComponent* component);
    void update();
    const std::vector<MonitorComponent*>& getComponents() const { return m_components; }

private:
    MonitorManager() = default;

    std::vector<MonitorComponent*> m_components;
    std::vector<MonitorComponent*> m_pass;
    bool m_inPass = false;
    bool m_deleteWhenPassEnds = false;
};

} // namespace vantelo_mzk
