#pragma once
// The one answer to a player short of coins or bones: offers the store pack
// of that currency nearest above the price and starts its store purchase.
// Crediting is the purchase manager's; this popup never watches it.

#include "Economy/CreditsShopType.h"
#include "KZPopup.h"

#include "pf/nodes/Control.h"

namespace pf {
class ControlButton;
class LabelTTF;
class Menu;
class Sprite;
} // namespace pf

class InAppData;

class CreditsPushPopup : public kz::KZPopup {
public:
    static constexpr const char* kDesignerFile = "CreditsPushPopup.ccbi";
    static constexpr const char* kDesignerClass = "CreditsPushPopup";

    PF_CREATE_FUNC(CreditsPushPopup)
    // Typed with the full price and the currency, not shown; null when the
    // layout gives no popup.
    static CreditsPushPopup* createCreditsPushPopup(int price, CreditsShopType type);

    CreditsPushPopup();
    ~CreditsPushPopup() override;

    virtual int getCreditsPrice() const { return m_creditsPrice; }
    virtual void setCreditsPrice(int price) { m_creditsPrice = price; }
    virtual CreditsShopType getCreditType() const { return m_creditType; }
    virtual void setCreditType(CreditsShopType type) { m_creditType = type; }
    // Told by an opener that closes over it: only the analytics event.
    virtual void closePopup(kz::KZPopup* popup);
    using kz::KZPopup::closePopup;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;

    void buyPackAction(pf::Ref* sender, pf::ControlEvent event);

    // The pack chosen on entering; null before, or when none covers the price.
    InAppData* getPack() const { return m_pack; }
    const pf::Sprite* getPackPicture() const { return m_picture; }
    const pf::LabelTTF* getTitleLabel() const { return title; }
    const pf::LabelTTF* getPackNameLabel() const { return packName; }
    const pf::ControlButton* getBuyButton() const { return btBuy; }

private:
    int m_creditsPrice = 0;
    CreditsShopType m_creditType = kCreditsShopTypeCoins;
    InAppData* m_pack = nullptr;
    pf::Sprite* m_picture = nullptr;
    pf::ControlButton* btBuy = nullptr;
    pf::LabelTTF* packName = nullptr;
    pf::Menu* btClose = nullptr;
    pf::LabelTTF* title = nullptr;
};
