#pragma once
// The in-run offer of one mushroom booster on the spot, for coins or bones,
// bought with the purchase source "push". Short of currency it opens the
// nearest-pack popup over the run and stays open behind it.

#include "KZPopup.h"
#include "KZPopupProtocol.h"

#include "pf/nodes/Control.h"

namespace pf {
class ControlButton;
class LabelTTF;
class Menu;
} // namespace pf

class CreditsPushPopup;
class ItemData;

class ItemPushPopup : public kz::KZPopup, public kz::KZPopupProtocol {
public:
    static constexpr const char* kDesignerFile = "ItemPushPopup.ccbi";
    static constexpr const char* kDesignerClass = "ItemPushPopup";

    PF_CREATE_FUNC(ItemPushPopup)
    // Not shown; null when the layout gives no popup.
    static ItemPushPopup* createItemPushPopup(ItemData* item);

    ItemPushPopup();
    ~ItemPushPopup() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;

    ItemData* getItem() const { return item; }
    void setItem(ItemData* entry);

    void onEnter() override;

    void buyItemAction(pf::Ref* sender, pf::ControlEvent event);
    // With this popup: close it (and tell an open nearest-pack popup); with
    // the nearest-pack popup: remove that one and stay open.
    void closePopup(kz::KZPopup* popup) override;
    using kz::KZPopup::closePopup;
    void selfClosePopup(pf::Ref* sender = nullptr);

    CreditsPushPopup* getCreditsPopup() const { return creditsPopup; }
    const pf::ControlButton* getBuyButton() const { return btBuy; }
    const pf::ControlButton* getKeyButton() const { return btKey; }
    const pf::LabelTTF* getItemNameLabel() const { return itemName; }
    const pf::LabelTTF* getTitleLabel() const { return title; }

private:
    // The nearest-pack popup no longer calls back into this one.
    void forgetCreditsPopup();

    pf::ControlButton* btBuy = nullptr;
    pf::ControlButton* btKey = nullptr;
    pf::LabelTTF* itemName = nullptr;
    pf::LabelTTF* title = nullptr;
    pf::Menu* btClose = nullptr;
    ItemData* item = nullptr;
    CreditsPushPopup* creditsPopup = nullptr;
};
