#pragma once
// Runs one scripted environment transition at a time, requested by type
// number. A request that arrives while a started transition has not ended
// is dropped, not queued. Main thread only.

#include "world/EnvironmentTransitionTypes.h"

#include <vector>

namespace vantelo_mzk {

class EnvironmentTransition;

class EnvironmentTransitionsManager final {
public:
    static EnvironmentTransitionsManager* sharedManager();
    // Destroys the instance and its transition; the next sharedManager() makes a fresh one.
    static void deleteManager();

    // Installs and starts the transition of that type when a new one may
    // replace the current one; 0 or an unknown type leaves none.
    void doEnvironmentTransition(int type);
    bool canDoNewTransition() const;
    void update(float dt);

    virtual EnvironmentTransition* getCurrentTransition() const { return m_currentTransition; }
    // Retains the new transition and releases the previous one.
    virtual void setCurrentTransition(EnvironmentTransition* transition);

    // Every request received, accepted or dropped, oldest first.
    const std::vector<int>& getRequestedTransitions() const { return m_requested; }
    int getLastRequestedTransition() const { return m_requested.empty() ? -1 : m_requested.back(); }

    // A new transition (+1) of that type, or none for 0 and unknown types.
    static EnvironmentTransition* createTransition(int type);

private:
    EnvironmentTransitionsManager() = default;
    ~EnvironmentTransitionsManager();
    EnvironmentTransitionsManager(const EnvironmentTransitionsManager&) = delete;
    EnvironmentTransitionsManager& operator=(const EnvironmentTransitionsManager&) = delete;

    // Drops a transition the manager no longer holds.
    static void dispose(EnvironmentTransition* transition);

    EnvironmentTransition* m_currentTransition = nullptr;
    std::vector<int> m_requested;
};

} // namespace vantelo_mzk
