#include "HostRunMonitor.h"

#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionsManager.h"

void HostRunMonitor::poll()
{
    vantelo_mzk::Environment* current = vantelo_mzk::EnvironmentManager::sharedManager()->getCurrentEnvironment();
    if (current && current != m_lastEnvironment) {
        m_lastEnvironment = current;
        m_environments.push_back(current->getName());
    }
    const std::vector<int>& requested =
        vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getRequestedTransitions();
    for (; m_requestsSeen < requested.size(); ++m_requestsSeen)
        m_transitions.push_back(requested[m_requestsSeen]);
}

const char* HostRunMonitor::transitionName(int type)
{
    static const char* const kNames[] = {"none",
                                         "run start",
                                         "out of the clouds",
                                         "into the clouds",
                                         "into the car",
                                         "out of the car",
                                         "into the plane",
                                         "out of the plane",
                                         "into the submarine",
                                         "out of the submarine",
                                         "truck catch",
                                         "release",
                                         "death"};
    if (type < 0 || type >= static_cast<int>(sizeof kNames / sizeof kNames[0])) return "unknown";
    return kNames[type];
}
