#pragma once
// Crumbling platform: landing on it shakes it for 0.5 s, then it falls
// through the floor while fading and its sprite is hidden.

#include "components/BehaviourComponent.h"

#include <memory>

namespace vantelo_mzk {

class DisapearBehaviourComponent : public BehaviourComponent {
public:
    DisapearBehaviourComponent(Object* owner, pf::Dictionary* properties);
    ~DisapearBehaviourComponent() override;

    void action(Player* player, int side) override;
    void fall();
    void deleteObjectCallback();

    bool isTriggered() const { return m_triggered; }

private:
    bool m_triggered = false;
    // Cleared by the destructor: pending callback actions check it, so they
    // never reach a destroyed component (their actions may outlive it).
    std::shared_ptr<bool> m_alive;
};

} // namespace vantelo_mzk
