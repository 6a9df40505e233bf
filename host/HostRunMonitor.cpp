/*
 * Keeps a log of a run by polling two shared managers and noting an entry only when the pointer
 * they return differs from the last one seen.
 */
#include "HostRunMonitor.h"

#include "world/Environment.h"
#include "world/EnvironmentTransition.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionsManager.h"

HostRunMonitor::~HostRunMonitor()
{
    // Gives back the hold that poll() took on the last transition.
    pf::safeRelease(m_lastTransition);
}

void HostRunMonitor::poll()
{
    vantelo_mzk::Environment* current = vantelo_mzk::EnvironmentManager::sharedManager()->getCurrentEnvironment();
    // Compared with the last one only, so going A, B, A lists three names; a null in between
    // changes nothing.
    if (current && current != m_lastEnvironment) {
        m_lastEnvironment = current;
        m_environments.push_back(current->getName());
    }
    vantelo_mzk::EnvironmentTransition* transition =
        vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->getCurrentTransition();
    // One entry per transition, however many ticks it lasts.
    if (transition && transition != m_lastTransition) {
        m_transitions.push_back(transition->getType());
        pf::assignRetained(m_lastTransition, transition);
    }
}

const char* HostRunMonitor::transitionName(int type)
{
    // Indexed by the type itself, so the order must follow the type numbers: 12 gives "death", 13
    // falls to "unknown".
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
