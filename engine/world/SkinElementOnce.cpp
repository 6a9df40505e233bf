/*
 * Starts a one-shot frame animation on the base class's sprite each time the sprite is asked for,
 * chaining a pending callback behind it. The element holds its own reference to the animation from
 * constructor to destructor.
 */
#include "world/SkinElementOnce.h"

#include "pf/actions/CallFunc.h"
#include "pf/actions/FiniteTimeAction.h"
#include "pf/actions/Sequence.h"
#include "pf/nodes/Sprite.h"

namespace vantelo_mzk {

SkinElementOnce::SkinElementOnce(pf::Sprite* sprite, pf::FiniteTimeAction* frameAction)
    : SkinElement(kSkinTypeOnce, sprite, nullptr), m_frameAction(frameAction)
{
    if (m_frameAction) m_frameAction->retain();
}

SkinElementOnce::~SkinElementOnce()
{
    pf::safeRelease(m_frameAction);
}

pf::Sprite* SkinElementOnce::getSprite()
{
    pf::Sprite* sprite = SkinElement::getSprite();
    pf::CallFunc* callback = takeCallback();
    if (!hasSprite() || !m_frameAction) {
        // Nothing to animate: the animation is over at once, and a callback
        // that waited for it would never come.
        if (callback) {
            // The callback may drop the last other reference to the sprite, so it is held here and
            // given back through autorelease, which keeps it valid for the caller.
            sprite->retain();
            callback->execute();
            callback->release();
            sprite->autorelease();
        }
        return sprite;
    }
    if (callback) {
        sprite->runAction(pf::Sequence::createWithTwoActions(m_frameAction, callback));
        callback->release();
    } else {
        sprite->runAction(m_frameAction);
    }
    return sprite;
}

} // namespace vantelo_mzk
