#pragma once
// The offer of the permanent coin doubler from the store, at its store price.
// Once the store reports the doubler bought it shows the success popup and
// closes; the purchase manager grants the doubler.

#include "KZPopup.h"

#include "pf/nodes/Control.h"

namespace pf {
class ControlButton;
class LabelTTF;
class Menu;
} // namespace pf

class InAppData;

class CoinsDoublerPushPopup : public kz::KZPopup {
public:
    static constexpr const char* kDesignerFile = "CoinsDoublerPushPopup.ccbi";
    static constexpr const char* kDesignerClass = "CoinsDoublerPushPopup";

    PF_CREATE_FUNC(CoinsDoublerPushPopup)
    // Autoreleased, not shown; null when the layout gives no popup.
    static CoinsDoublerPushPopup* createPopup();

    CoinsDoublerPushPopup();
    ~CoinsDoublerPushPopup() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;

    void buyPermanentCoinsDoublerAction(pf::Ref* sender, pf::ControlEvent event);
    void purchaseSucceeded(pf::Ref* product);

    InAppData* getPack() const { return m_pack; }
    const pf::ControlButton* getBuyButton() const { return btBuy; }
    const pf::LabelTTF* getTitleLabel() const { return titleLbl; }
    const pf::LabelTTF* getDescriptionLabel() const { return descriptionLbl; }

private:
    InAppData* m_pack = nullptr;
    pf::LabelTTF* titleLbl = nullptr;
    pf::LabelTTF* titleShadowLbl = nullptr;
    pf::LabelTTF* newLbl = nullptr;
    pf::LabelTTF* descriptionLbl = nullptr;
    pf::ControlButton* btBuy = nullptr;
    pf::Menu* btClose = nullptr;
};
