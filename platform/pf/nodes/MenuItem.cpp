/*
 * Keeps the target, selector, enabled flag and selected flag of a menu entry, and turns an
 * activation into a call on the target. Both create calls and init end in initWithTarget, so an
 * item starts enabled and unselected.
 */
#include "pf/nodes/MenuItem.h"

namespace pf {

MenuItem* MenuItem::create()
{
    return create(nullptr, nullptr);
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector)
{
    return createAutoreleasedWith<MenuItem>([&](MenuItem* item) { return item->initWithTarget(target, selector); });
}

MenuItem::MenuItem()
{
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool MenuItem::init()
{
    return initWithTarget(nullptr, nullptr);
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector)
{
    if (!NodeRGBA::init()) return false;
    setTarget(target, selector);
    m_enabled = true;
    m_selected = false;
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector)
{
    m_target = target;
    m_selector = selector;
}

void MenuItem::activate()
{
    if (!m_enabled || !m_target || !m_selector) return;
    // The selector may remove this item from its menu or drop the target, so both are held until
    // it returns. The local copy makes the release hit the same object even if the selector calls
    // setTarget.
    retain();
    Ref* target = m_target;
    target->retain();
    (target->*m_selector)(this);
    target->release();
    release();
}

void MenuItem::selected()
{
    m_selected = true;
}

void MenuItem::unselected()
{
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

Rect MenuItem::rect()
{
    return boundingBox();
}

} // namespace pf
