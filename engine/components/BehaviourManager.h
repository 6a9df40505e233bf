#pragma once
// Registry of the live behaviour components of the run; holds one reference
// to each. Behaviours are run by their own object's collide component.

#include <vector>

namespace vantelo_mzk {

class BehaviourComponent;

class BehaviourManager {
public:
    static BehaviourManager* sharedManager();
    static BehaviourManager* existingManager();
    static void deleteManager();

    virtual ~BehaviourManager();

    void addComponent(BehaviourComponent* component);
    void removeComponent(BehaviourComponent* component);
    const std::vector<BehaviourComponent*>& getComponents() const { return m_components; }

private:
    BehaviourManager() = default;

    std::vector<BehaviourComponent*> m_components;
};

} // namespace vantelo_mzk
