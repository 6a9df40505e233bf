#pragma once
// Runs one scripted environment transition at a time, requested by type.

#include "world/EnvironmentTransitionTypes.h"

#include <vector>

namespace pf {
class Ref;
}

namespace vantelo_mzk {

class EnvironmentTransitionsManager {
public:
    static EnvironmentTransitionsManager* sharedManager();
    static void deleteManager();

    void doEnvironmentTransition(int type);
    bool canDoNewTransition() const { return true; }
    void update(float dt);

    // Requests received, oldest first.
    const std::vector<int>& getRequestedTransitions() const { return m_requested; }
    int getLastRequestedTransition() const { return m_requested.empty() ? -1 : m_requested.back(); }

private:
    EnvironmentTransitionsManager() = default;

    std::vector<int> m_requested;
};

} // namespace vantelo_mzk
