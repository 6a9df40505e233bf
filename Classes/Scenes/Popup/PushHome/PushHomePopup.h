#pragma once
// The offer the home screen pushes now and then on arrival: one booster with
// its picture, title, promotion text and a price in coins or bones, bought
// on the spot. Short of currency it hides behind the nearest-pack popup; a
// store purchase then may show the success popup. Three kinds have their
// containers (0 announcement, 1 item offer, 2 store pack); only the item
// offer has content filled here.

#include "KZPopup.h"
#include "KZPopupProtocol.h"

#include "pf/nodes/Control.h"

namespace pf {
class ControlButton;
class LabelTTF;
class Menu;
class Sprite;
} // namespace pf

class CreditsPushPopup;
class InAppData;
class InAppSuccessPopup;
class ItemData;

class PushHomePopup : public kz::KZPopup, public kz::KZPopupProtocol {
public:
    static constexpr const char* kDesignerFile = "PushHomePopup.ccbi";
    static constexpr const char* kDesignerClass = "PushHomePopup";
    static constexpr int kAnnouncement = 0;
    static constexpr int kItemOffer = 1;
    static constexpr int kStorePack = 2;

    PF_CREATE_FUNC(PushHomePopup)
    // Autoreleased, not shown; null when the layout gives no popup.
    static PushHomePopup* createPushHomePopup(int kind);

    PushHomePopup();
    ~PushHomePopup() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    int getTypePopup() const { return m_kind; }
    void setTypePopup(int kind) { m_kind = kind; }
    int getKind() const { return m_kind; }
    // Retained; null leaves the popup without an item (it closes on entering).
    void setItemData(ItemData* item);
    ItemData* getItemData() const { return m_item; }
    InAppData* getInApp() const { return m_inApp; }
    void setInApp(InAppData* pack);

    void onEnter() override;

    void refreshPopup();
    void showItem();
    void buyItemAction(pf::Ref* sender, pf::ControlEvent event);
    void productPurchased(pf::Ref* product);
    // A popup this one opened has closed: removed; the offer shows again.
    void closePopup(kz::KZPopup* popup) override;
    using kz::KZPopup::closePopup;

    CreditsPushPopup* getCreditsPopup() const { return m_creditsPopup; }
    const pf::ControlButton* getCreditsButton() const { return btCreditsItem; }
    const pf::ControlButton* getBonesButton() const { return btBonesItem; }
    const pf::LabelTTF* getTitleLabel() const { return titleItem; }
    const pf::LabelTTF* getTitleShadowLabel() const { return titleItemShadow; }
    const pf::Sprite* getPicture() const { return imgItem; }

private:
    int m_kind = kItemOffer;
    ItemData* m_item = nullptr;
    CreditsPushPopup* m_creditsPopup = nullptr;
    InAppSuccessPopup* m_successPopup = nullptr;
    InAppData* m_inApp = nullptr;
    pf::Menu* btClose = nullptr;
    pf::Node* containerInApp = nullptr;
    pf::Node* containerItem = nullptr;
    pf::Node* containerCom = nullptr;
    pf::LabelTTF* titleItem = nullptr;
    pf::LabelTTF* titleItemShadow = nullptr;
    pf::LabelTTF* newLbl = nullptr;
    pf::ControlButton* btCreditsItem = nullptr;
    pf::ControlButton* btBonesItem = nullptr;
    pf::Sprite* imgItem = nullptr;
    pf::LabelTTF* descriptionItem = nullptr;
};
