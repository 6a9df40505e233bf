/*
 * Holds a sprite, its extra actions and a pending callback by reference count, and hands out the
 * sprite ready to show. Derived elements start from this getSprite and use takeCallback to run the
 * callback once.
 */
#include "world/SkinElement.h"

#include "pf/actions/Action.h"
#include "pf/actions/CallFunc.h"
#include "pf/base/Array.h"
#include "pf/nodes/Sprite.h"

namespace vantelo_mzk {

SkinElement::SkinElement(int type, pf::Sprite* sprite, pf::Array* actions)
    : m_type(type), m_sprite(sprite), m_actions(actions)
{
    if (m_sprite) m_sprite->retain();
    if (m_actions) m_actions->retain();
}

SkinElement::~SkinElement()
{
    pf::safeRelease(m_callback);
    pf::safeRelease(m_sprite);
    pf::safeRelease(m_actions);
    pf::safeRelease(m_emptySprite);
}

pf::Sprite* SkinElement::getSprite()
{
    if (!m_sprite) {
        if (!m_emptySprite) {
            m_emptySprite = new pf::Sprite();
            m_emptySprite->init();
        }
        return m_emptySprite;
    }
    // Without this, a sprite shown again would still be running the actions started last time,
    // including those a derived class added.
    m_sprite->stopAllActions();
    if (m_actions) {
        for (pf::Ref* entry : *m_actions) {
            if (auto* action = dynamic_cast<pf::Action*>(entry)) m_sprite->runAction(action);
        }
    }
    return m_sprite;
}

void SkinElement::setCallback(pf::CallFunc* callback)
{
    if (callback == m_callback) return;
    pf::assignRetained(m_callback, callback);
}

pf::CallFunc* SkinElement::takeCallback()
{
    // No release here: the reference taken in setCallback passes to the caller, who must release
    // it.
    pf::CallFunc* callback = m_callback;
    m_callback = nullptr;
    return callback;
}

} // namespace vantelo_mzk
