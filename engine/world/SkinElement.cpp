#include "world/SkinElement.h"

#include "world/SkinElementModel.h"

#include "pf/actions/CallFunc.h"
#include "pf/nodes/Sprite.h"

namespace vantelo_mzk {

SkinElement::SkinElement(SkinElementModel* model)
{
    if (model) m_type = model->getType();
    m_sprite = new pf::Sprite();
    m_sprite->init();
    m_sprite->setAnchorPoint(pf::Point(0.5f, 0.5f));
}

SkinElement::~SkinElement()
{
    pf::safeRelease(m_callback);
    pf::safeRelease(m_sprite);
}

pf::Sprite* SkinElement::getSprite()
{
    m_sprite->stopAllActions();
    if (m_callback) {
        // A callback fires at most once.
        pf::CallFunc* callback = m_callback;
        m_callback = nullptr;
        callback->execute();
        callback->release();
    }
    return m_sprite;
}

void SkinElement::setCallback(pf::CallFunc* callback)
{
    if (callback == m_callback) return;
    pf::assignRetained(m_callback, callback);
}

} // namespace vantelo_mzk
