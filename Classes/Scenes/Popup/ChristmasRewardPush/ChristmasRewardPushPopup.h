#pragma once
// The home overlay's arrival popup for the first-run reward (type 1), the
// seasonal gift (type 2) and the new-outfits notice (type 3), with the two
// tests that decide whether the rewards are due.

#include "KZPopup.h"

namespace pf {
class ControlButton;
class LabelTTF;
class Node;
} // namespace pf

class ChristmasRewardPushPopup : public kz::KZPopup {
public:
    static constexpr const char* kDesignerFile = "ChristmasRewardPushPopup.ccbi";
    static constexpr const char* kDesignerClass = "ChristmasRewardPushPopup";
    static constexpr int kTypeRewardFTU = 1;
    static constexpr int kTypeChristmas = 2;
    static constexpr int kTypeOutfits = 3;

    // Read from its designer file, type 0, not yet shown; null (logged) when
    // the file gives none.
    static ChristmasRewardPushPopup* createPopup();
    static ChristmasRewardPushPopup* create();

    static bool shouldPushOnHomeRewardFTU();
    static bool shouldPushOnHome();

    ChristmasRewardPushPopup() = default;
    ~ChristmasRewardPushPopup() override;

    // Before the popup enters the stage.
    void setPopup(int type) { popupType = type; }
    int getPopup() const { return popupType; }

    void onEnter() override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    void acceptReward(pf::Ref* sender, pf::ControlEvent event);
    void closePopupSuit(pf::Ref* sender, pf::ControlEvent event);

    pf::Node* getMushroomContainer() const { return mushroomContainer; }
    pf::Node* getShopContainer() const { return shopContainer; }
    pf::ControlButton* getBtAccept() const { return btAccept; }
    pf::ControlButton* getBtClose() const { return btClose; }
    pf::LabelTTF* getTitleLbl() const { return titleLbl; }
    pf::LabelTTF* getTitleShadowLbl() const { return titleShadowLbl; }
    pf::LabelTTF* getDescriptionLbl() const { return descriptionLbl; }
    pf::LabelTTF* getTitleLblSuit() const { return titleLblSuit; }
    pf::LabelTTF* getDescriptionLblSuit() const { return descriptionLblSuit; }

private:
    void showReward(const char* titleKey, const char* descriptionKey);

    int popupType = 0;
    pf::LabelTTF* titleLbl = nullptr;
    pf::LabelTTF* titleShadowLbl = nullptr;
    pf::LabelTTF* descriptionLbl = nullptr;
    pf::ControlButton* btAccept = nullptr;
    pf::Node* mushroomContainer = nullptr;
    pf::LabelTTF* titleShadowLblSuit = nullptr;
    pf::LabelTTF* titleLblSuit = nullptr;
    pf::LabelTTF* descriptionLblSuit = nullptr;
    pf::Node* shopContainer = nullptr;
    pf::ControlButton* btClose = nullptr;
};
