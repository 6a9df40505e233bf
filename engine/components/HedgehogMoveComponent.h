#pragma once
// Hedgehog walk: legs of a fixed length and time to one side and back, the
// sprite facing the way it walks, from the moment the object is built.

#include "components/MoveComponent.h"

#include <memory>

namespace pf {
class Action;
class CallFunc;
class MoveBy;
} // namespace pf

namespace vantelo_mzk {

class HedgehogMoveComponent : public MoveComponent {
public:
    HedgehogMoveComponent(Object* owner, pf::Dictionary* properties);
    ~HedgehogMoveComponent() override;

    void start() override;
    void stop() override;
    void moveLeft();
    void moveRight();

    float getWalkDistance() const { return m_walkDistance; }
    float getLegDuration() const { return m_legDuration; }
    pf::Action* getCurrentAction() const { return m_currentAction; }

private:
    // Retained here as well, so stopping it later never reaches a freed action.
    pf::Action* m_currentAction = nullptr;
    float m_walkDistance = 0.0f;
    float m_legDuration = 0.0f;
    pf::MoveBy* m_moveRightAction = nullptr;
    pf::MoveBy* m_moveLeftAction = nullptr;
    pf::CallFunc* m_callMoveLeft = nullptr;
    pf::CallFunc* m_callMoveRight = nullptr;
    // Each leg with its turn, made once: a hedgehog walks for the whole run.
    pf::Action* m_leftLeg = nullptr;
    pf::Action* m_rightLeg = nullptr;
    // Cleared by the destructor; the callbacks check it instead of retaining
    // the component, which would keep it alive through its own actions.
    std::shared_ptr<bool> m_alive;
};

} // namespace vantelo_mzk
