/*
 * Walks a hedgehog back and forth with two prepared sequences that hand over to each other: each
 * moves one way and ends in a call that flips the sprite and runs the other. m_currentAction is
 * the action started last, which is what stop has to name to halt the walk. The callbacks check
 * m_alive, so a sequence that outlives the component does nothing to it.
 */
#include "components/HedgehogMoveComponent.h"

#include "core/GameManager.h"
#include "objects/Object.h"

#include "pf/actions/CallFunc.h"
#include "pf/actions/MoveBy.h"
#include "pf/actions/Sequence.h"
#include "pf/nodes/Sprite.h"

#include <cstdlib>

namespace vantelo_mzk {

namespace {

// The action is made with new and the caller owns that reference: the constructor keeps it in a
// member and the destructor releases it.
pf::CallFunc* guardedCall(const std::shared_ptr<bool>& alive, HedgehogMoveComponent* component,
                          void (HedgehogMoveComponent::*member)())
{
    std::weak_ptr<bool> guard = alive;
    auto* call = new pf::CallFunc([guard, component, member] {
        auto flag = guard.lock();
        if (flag && *flag) (component->*member)();
    });
    return call;
}

} // namespace

HedgehogMoveComponent::HedgehogMoveComponent(Object* owner, pf::Dictionary* properties)
    : MoveComponent(owner, properties), m_alive(std::make_shared<bool>(true))
{
    GameManager* game = GameManager::sharedManager();
    const float tileWidth = game ? game->getTilesSize().width : 16.0f;
    const float scale = game ? game->getScale() : 1.0f;
    // The distance is given in whole tiles: "5" with 16-unit tiles at scale 2 gives 160. atoi
    // turns missing or non-numeric text into 0, which leaves the hedgehog in place.
    m_walkDistance = static_cast<float>(std::atoi(propertyValue(properties, "distance").c_str())) * tileWidth * scale;
    m_legDuration = static_cast<float>(std::atoi(propertyValue(properties, "duration").c_str()));

    m_moveRightAction = new pf::MoveBy(m_legDuration, pf::Point(m_walkDistance, 0.0f));
    m_moveLeftAction = new pf::MoveBy(m_legDuration, pf::Point(-m_walkDistance, 0.0f));
    m_callMoveLeft = guardedCall(m_alive, this, &HedgehogMoveComponent::moveLeft);
    m_callMoveRight = guardedCall(m_alive, this, &HedgehogMoveComponent::moveRight);
    // Both legs are made with the hedgehog, so no turn in the middle of a run allocates.
    pf::assignRetained<pf::Action>(m_rightLeg, pf::Sequence::createWithTwoActions(m_moveRightAction, m_callMoveLeft));
    // The left move is followed by the call to moveRight, and the right leg mirrors this; pairing
    // a move with its own direction would walk the hedgehog away without turning.
    pf::assignRetained<pf::Action>(m_leftLeg, pf::Sequence::createWithTwoActions(m_moveLeftAction, m_callMoveRight));
    // The first action is a bare call, not a leg, so the sprite is flipped before the first step.
    // Any text other than "left" starts to the right.
    pf::assignRetained<pf::Action>(m_currentAction,
                                   propertyValue(properties, "direction") == "left" ? m_callMoveLeft : m_callMoveRight);
    // Comes last because it runs m_currentAction, which must be set by then.
    start();
}

HedgehogMoveComponent::~HedgehogMoveComponent()
{
    *m_alive = false;
    // The action is stopped while its reference is still held, so the pointer passed on is valid.
    if (Object* object = getObject()) {
        if (m_currentAction) object->stopAction(m_currentAction);
    }
    // The current action is also held by a leg or call member. Each member has a reference of its
    // own, so releasing both is balanced.
    pf::safeRelease(m_currentAction);
    pf::safeRelease(m_moveRightAction);
    pf::safeRelease(m_moveLeftAction);
    pf::safeRelease(m_callMoveLeft);
    pf::safeRelease(m_callMoveRight);
    pf::safeRelease(m_leftLeg);
    pf::safeRelease(m_rightLeg);
}

void HedgehogMoveComponent::start()
{
    if (Object* object = getObject()) object->runAction(m_currentAction);
}

void HedgehogMoveComponent::stop()
{
    if (Object* object = getObject()) object->stopAction(m_currentAction);
}

void HedgehogMoveComponent::moveRight()
{
    Object* object = getObject();
    if (!object) return;
    if (pf::Sprite* sprite = object->getSprite()) sprite->setFlipX(true);
    // This runs as the last step of the leg that is ending. m_leftLeg still holds that leg, so
    // replacing m_currentAction does not destroy a sequence in the middle of its own call.
    pf::assignRetained<pf::Action>(m_currentAction, m_rightLeg);
    object->runAction(m_currentAction);
}

void HedgehogMoveComponent::moveLeft()
{
    Object* object = getObject();
    if (!object) return;
    if (pf::Sprite* sprite = object->getSprite()) sprite->setFlipX(false);
    pf::assignRetained<pf::Action>(m_currentAction, m_leftLeg);
    object->runAction(m_currentAction);
}

} // namespace vantelo_mzk
