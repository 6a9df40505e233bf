#pragma once
// A button of the billing sample scene that remembers which store product it
// buys.

#include "pf/nodes/MenuItem.h"

#include <string>

namespace kz {

class KZBillingSampleProductButton : public pf::MenuItem {
public:
    // Autoreleased; pressing it calls selector on target with the button.
    static KZBillingSampleProductButton* create(const std::string& productId, pf::Ref* target,
                                                pf::SEL_MenuHandler selector);

    KZBillingSampleProductButton(const std::string& productId, pf::Ref* target, pf::SEL_MenuHandler selector);

    const std::string& getProductId() const { return m_productId; }

private:
    std::string m_productId;
};

} // namespace kz
