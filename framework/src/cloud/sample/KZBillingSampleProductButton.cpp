/*
 * Builds a menu button that carries a product id; create hands the new button to the autorelease
 * pool, so a caller must add it to a parent or retain it to keep it.
 */
#include "cloud/sample/KZBillingSampleProductButton.h"

namespace kz {

KZBillingSampleProductButton* KZBillingSampleProductButton::create(const std::string& productId, pf::Ref* target,
                                                                   pf::SEL_MenuHandler selector)
{
    KZBillingSampleProductButton* button = new KZBillingSampleProductButton(productId, target, selector);
    button->autorelease();
    return button;
}

KZBillingSampleProductButton::KZBillingSampleProductButton(const std::string& productId, pf::Ref* target,
                                                           pf::SEL_MenuHandler selector)
    : m_productId(productId)
{
    initWithTarget(target, selector);
}

} // namespace kz
