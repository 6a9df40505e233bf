#pragma once
// Watches a run from outside, once per frame: which environments the track
// went through and which scripted transitions started.

#include <string>
#include <vector>

namespace vantelo_mzk {
class EnvironmentTransition;
}

class HostRunMonitor {
public:
    HostRunMonitor() = default;
    ~HostRunMonitor();
    HostRunMonitor(const HostRunMonitor&) = delete;
    HostRunMonitor& operator=(const HostRunMonitor&) = delete;

    // After every world tick.
    void poll();

    // Environments entered, in order, the first one included.
    const std::vector<std::string>& getEnvironments() const { return m_environments; }
    // Changes of environment after the first.
    int getEnvironmentsCrossed() const
    {
        return m_environments.empty() ? 0 : static_cast<int>(m_environments.size()) - 1;
    }
    const std::vector<int>& getTransitions() const { return m_transitions; }
    std::string getCurrentEnvironment() const { return m_environments.empty() ? "-" : m_environments.back(); }

    // "run start", "into the car", ...
    static const char* transitionName(int type);

private:
    std::vector<std::string> m_environments;
    std::vector<int> m_transitions;
    const void* m_lastEnvironment = nullptr;
    // Held, so that a later transition can't take its address and go unseen.
    vantelo_mzk::EnvironmentTransition* m_lastTransition = nullptr;
};
