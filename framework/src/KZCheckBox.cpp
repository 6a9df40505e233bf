/*
 * Keeps a checked flag and shows whichever of two child items matches it. Entering the scene finds
 * the items by tag and points both at handlerClick(), so the visible one takes the click,
 * whichever it is.
 */
#include "KZCheckBox.h"

#include "KZCheckBoxDelegate.h"
#include "KZFormat.h"
#include "pf/nodes/MenuItem.h"

namespace kz {

KZCheckBox* KZCheckBox::create()
{
    return pf::createAutoreleased<KZCheckBox>();
}

KZCheckBox::KZCheckBox() = default;

KZCheckBox::~KZCheckBox() = default;

bool KZCheckBox::init()
{
    if (!pf::Menu::init()) return false;
    m_checked = false;
    return true;
}

void KZCheckBox::onEnter()
{
    pf::Menu::onEnter();
    m_uncheckedItem = dynamic_cast<pf::MenuItem*>(getChildByTag(kUncheckedItemTag));
    m_checkedItem = dynamic_cast<pf::MenuItem*>(getChildByTag(kCheckedItemTag));
    // A missing item is only logged; the code below and manageImage() test each pointer on its
    // own.
    if (!m_uncheckedItem || !m_checkedItem) kz::log("KZCheckBox: menu items tagged 1 and 2 expected");
    for (pf::MenuItem* item : {m_uncheckedItem, m_checkedItem})
        if (item) item->setTarget(this, menu_selector(KZCheckBox::handlerClick));
}

bool KZCheckBox::isChecked()
{
    return m_checked;
}

void KZCheckBox::setChecked(bool checked)
{
    m_checked = checked;
    // Before onEnter() has found both items only the flag changes. The delegate is not told of
    // changes made here.
    if (m_checkedItem && m_uncheckedItem) manageImage();
}

void KZCheckBox::setDelegate(KZCheckBoxDelegate* delegate)
{
    m_delegate = delegate;
}

void KZCheckBox::handlerClick(pf::Ref*)
{
    m_checked = !m_checked;
    manageImage();
    // Told last, so the delegate sees the new state and images.
    if (m_delegate) m_delegate->KZCheckBoxDidChecked(this);
}

void KZCheckBox::manageImage()
{
    if (m_checkedItem) m_checkedItem->setVisible(m_checked);
    if (m_uncheckedItem) m_uncheckedItem->setVisible(!m_checked);
}

} // namespace kz
