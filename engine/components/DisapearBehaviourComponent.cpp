/*
 * Runs a platform's collapse as a chain of actions: a landing starts the shake, the end of the
 * shake calls fall, and the end of the drop calls deleteObjectCallback. m_triggered lets the chain
 * start only once. The actions run on the object and its sprite rather than on the component, so
 * the callbacks check m_alive before they touch it.
 */
#include "components/DisapearBehaviourComponent.h"

#include "components/CollideSide.h"
#include "core/GameManager.h"
#include "objects/Object.h"

#include "pf/actions/CallFunc.h"
#include "pf/actions/DelayTime.h"
#include "pf/actions/FadeTo.h"
#include "pf/actions/MoveBy.h"
#include "pf/actions/Repeat.h"
#include "pf/actions/Sequence.h"
#include "pf/nodes/Sprite.h"

namespace vantelo_mzk {

namespace {

float gameScale()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

// The component is captured as a bare pointer and is used only after the guard has been locked and
// found true. A weak pointer keeps the action from extending the flag's life.
pf::CallFunc* guardedCall(const std::shared_ptr<bool>& alive, DisapearBehaviourComponent* component,
                          void (DisapearBehaviourComponent::*member)())
{
    std::weak_ptr<bool> guard = alive;
    return pf::CallFunc::create([guard, component, member] {
        auto flag = guard.lock();
        if (flag && *flag) (component->*member)();
    });
}

} // namespace

DisapearBehaviourComponent::DisapearBehaviourComponent(Object* owner, pf::Dictionary* properties)
    : BehaviourComponent(owner, properties), m_alive(std::make_shared<bool>(true))
{
}

DisapearBehaviourComponent::~DisapearBehaviourComponent()
{
    *m_alive = false;
}

void DisapearBehaviourComponent::action(Player* /*player*/, int side)
{
    // The side is the player's, so bottom means he came down on the platform. Contacts during the
    // shake find m_triggered set and change nothing.
    if (m_triggered || side != kCollideSideBottom) return;
    m_triggered = true;
    Object* object = getObject();
    const float scale = gameScale();
    if (pf::Sprite* sprite = object->getSprite()) {
        pf::MoveBy* down = pf::MoveBy::create(0.05f, pf::Point(0.0f, -scale));
        pf::FiniteTimeAction* up = down->reverse();
        // Down and up take 0.05 s each, so five rounds last 0.5 s, equal to the delay used without
        // a sprite. Each round ends where it began and leaves no offset.
        pf::Repeat* shake = pf::Repeat::create(pf::Sequence::createWithTwoActions(down, up), 5);
        sprite->runAction(
            pf::Sequence::createWithTwoActions(shake, guardedCall(m_alive, this, &DisapearBehaviourComponent::fall)));
    } else {
        // Without a sprite the shake is only the delay before the fall.
        object->runAction(pf::Sequence::createWithTwoActions(
            pf::DelayTime::create(0.5f), guardedCall(m_alive, this, &DisapearBehaviourComponent::fall)));
    }
    object->setHackSkinPosition(true);
}

void DisapearBehaviourComponent::fall()
{
    Object* object = getObject();
    if (!object) return;
    object->setHackSkinPosition(false);
    object->setIsAvailable(false);
    const float scale = gameScale();
    // The drop and the fade both take 0.2 s, so the sprite has faded when the callback removes the
    // tiles. At scale 2 the drop is 128 units.
    object->runAction(pf::Sequence::createWithTwoActions(
        pf::MoveBy::create(0.2f, pf::Point(0.0f, -64.0f * scale)),
        guardedCall(m_alive, this, &DisapearBehaviourComponent::deleteObjectCallback)));
    if (pf::Sprite* sprite = object->getSprite()) sprite->runAction(pf::FadeOut::create(0.2f));
}

void DisapearBehaviourComponent::deleteObjectCallback()
{
    if (Object* object = getObject()) object->removeLinkedTiles();
}

} // namespace vantelo_mzk
