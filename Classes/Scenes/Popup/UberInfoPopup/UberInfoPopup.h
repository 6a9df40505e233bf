#pragma once
// The in-run offer behind the super-state info button: buys for bones one
// more sausage slot of the super state, or once no level is left for sale a
// refill of the gauge, and offers a bone pack when the player is short.

#include "KZPopup.h"

#include "pf/nodes/Control.h"

namespace pf {
class ControlButton;
class LabelTTF;
class Menu;
} // namespace pf

class ItemData;

class UberInfoPopup : public kz::KZPopup {
public:
    static constexpr const char* kDesignerFile = "UberInfoPopup.ccbi";
    static constexpr const char* kDesignerClass = "UberInfoPopup";
    static constexpr int kFullGauge = 5;

    PF_CREATE_FUNC(UberInfoPopup)
    // Not shown; null when the layout gives no popup.
    static UberInfoPopup* createUberInfoPopup();

    UberInfoPopup();
    ~UberInfoPopup() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;

    // Upgrade mode while the next level of "uber" costs bones; a missing
    // next level means refill mode.
    bool isUpgradeMode() const;
    void updateDisplay(bool upgradeMode);
    void buyItemAction(pf::Ref* sender, pf::ControlEvent event);

    const pf::ControlButton* getBuyButton() const { return btKey; }
    const pf::LabelTTF* getInfoLabel() const { return uberInfoLabel; }
    const pf::LabelTTF* getBonesLabel() const { return nbBones; }
    int getRefillPrice() const { return refillPrice; }

private:
    void setActive(bool active);
    void offerBones(int price);

    pf::Menu* btClose = nullptr;
    pf::LabelTTF* uberInfoLabel = nullptr;
    pf::ControlButton* btKey = nullptr;
    pf::LabelTTF* nbBones = nullptr;
    ItemData* uberItem = nullptr;
    int refillPrice = 30;
};
