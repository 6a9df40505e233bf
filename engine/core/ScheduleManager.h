#pragma once
// Objects updated on the world's fixed tick instead of the node scheduler,
// so they stop while the run is paused. Entries are not retained.

#include <vector>

namespace pf {
class Ref;
}

namespace vantelo_mzk {

class ScheduleManager {
public:
    static ScheduleManager* sharedManager();
    static ScheduleManager* s_scheduleManager;

    virtual ~ScheduleManager();

    // Adding an object twice makes it update twice per tick.
    void addUpdateSchedule(pf::Ref* object);
    // Removes every entry of the object.
    void removeUpdateSchedule(pf::Ref* object);
    void clearManager();
    void updateSchedule(float dt);

    std::size_t count() const;

private:
    ScheduleManager();
    void compact();

    std::vector<pf::Ref*> m_objects;
    int m_registryId = 0;
    bool m_inPass = false;
    bool m_needsCompact = false;
};

} // namespace vantelo_mzk
