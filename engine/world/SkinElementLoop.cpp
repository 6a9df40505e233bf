#include "world/SkinElementLoop.h"

#include "pf/actions/Action.h"
#include "pf/actions/CallFunc.h"
#include "pf/nodes/Sprite.h"

namespace vantelo_mzk {

SkinElementLoop::SkinElementLoop(pf::Sprite* sprite, pf::Array* actions, pf::Action* frameAction)
    : SkinElement(kSkinTypeLoop, sprite, actions), m_frameAction(frameAction)
{
    if (m_frameAction) m_frameAction->retain();
}

SkinElementLoop::~SkinElementLoop()
{
    pf::safeRelease(m_frameAction);
}

pf::Sprite* SkinElementLoop::getSprite()
{
    pf::Sprite* sprite = SkinElement::getSprite();
    if (hasSprite() && m_frameAction) sprite->runAction(m_frameAction);
    // A loop never ends, so its callback runs at once. It may drop this
    // element, so nothing of it is touched afterwards.
    if (pf::CallFunc* callback = takeCallback()) {
        sprite->retain();
        callback->execute();
        callback->release();
        sprite->autorelease();
    }
    return sprite;
}

} // namespace vantelo_mzk
