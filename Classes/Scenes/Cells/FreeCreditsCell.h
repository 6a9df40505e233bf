/*
 * Declares a table row whose layout comes from a designer file and whose content is set by code.
 * While the layout is read, named nodes arrive through onAssignMember and the two resolve methods
 * supply handlers for its buttons. The node setters go through setRetained, so the row holds what
 * it is given. displayCell takes one of the five kinds, and getKind and getCoins let the owner
 * read the kind and amount back.
 */
#pragma once
// A free-coins row of the credits shop, one of five kinds by row index: the
// offer wall, a rewarded video and three social pages that pay once.

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/TableViewCell.h"
#include "pf/nodes/Control.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"

// The values double as row indexes, so changing their order changes which row shows which offer.
enum FreeCreditCell {
    kFreeCreditCellOffers = 0,
    kFreeCreditCellVideo = 1,
    kFreeCreditCellFacebook = 2,
    kFreeCreditCellTwitter = 3,
    kFreeCreditCellGoogle = 4,
};

class FreeCreditsCell : public pf::TableViewCell, public pf::MemberAssigner, public pf::SelectorResolver {
public:
    static constexpr const char* kDesignerFile = "FreeCreditsCell.ccbi";
    static constexpr const char* kDesignerClass = "FreeCreditsCell";
    // One more than the highest FreeCreditCell value (4 + 1); a kind added to the enum needs this
    // raised with it.
    static constexpr int kKindCount = 5;

    PF_CREATE_FUNC(FreeCreditsCell)

    FreeCreditsCell();
    ~FreeCreditsCell() override;

    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    virtual pf::LayerColor* getBg() const { return bg; }
    virtual void setBg(pf::LayerColor* layer) { setRetained(bg, layer); }
    virtual pf::ControlButton* getBtOpenOffer() const { return btOpenOffer; }
    virtual void setBtOpenOffer(pf::ControlButton* button) { setRetained(btOpenOffer, button); }
    virtual pf::ControlButton* getBtOpenOfferWithIcon() const { return btOpenOfferWithIcon; }
    virtual void setBtOpenOfferWithIcon(pf::ControlButton* button) { setRetained(btOpenOfferWithIcon, button); }
    virtual pf::LabelTTF* getTitleCredits() const { return titleCredits; }
    virtual void setTitleCredits(pf::LabelTTF* label) { setRetained(titleCredits, label); }
    virtual pf::LabelTTF* getDescriptionTxt() const { return descriptionTxt; }
    virtual void setDescriptionTxt(pf::LabelTTF* label) { setRetained(descriptionTxt, label); }
    virtual pf::Sprite* getRewardImg() const { return rewardImg; }
    virtual void setRewardImg(pf::Sprite* sprite) { setRetained(rewardImg, sprite); }
    virtual pf::Sprite* getcocheLink() const { return cocheLink; }
    virtual void setcocheLink(pf::Sprite* sprite) { setRetained(cocheLink, sprite); }

    void onEnter() override;

    void displayCell(FreeCreditCell kind);
    void refreshCell(int coins, const char* picture, const char* description, const char* buttonImage,
                     const char* buttonText);
    void setBackgroundColor(int odd);
    void onOpenOffer(pf::Ref* sender, pf::ControlEvent event);

    FreeCreditCell getKind() const { return m_kind; }
    int getCoins() const { return m_coins; }

private:
    // Does nothing when the row already holds this very object. T is deduced from both arguments,
    // so the value must have exactly the member's pointer type; a pointer to a derived class needs
    // a cast first.
    template <class T> static void setRetained(T*& member, T* value)
    {
        if (member != value) pf::assignRetained(member, value);
    }
    // The flag of a social kind; null for the others.
    bool socialFlag(bool& flag) const;

    // The default is 2, not the enum's zero value, so a fresh cell reads as a social kind before
    // any kind has been chosen.
    FreeCreditCell m_kind = kFreeCreditCellFacebook;
    int m_coins = 0;
    pf::LayerColor* bg = nullptr;
    pf::ControlButton* btOpenOffer = nullptr;
    pf::ControlButton* btOpenOfferWithIcon = nullptr;
    pf::LabelTTF* titleCredits = nullptr;
    pf::LabelTTF* descriptionTxt = nullptr;
    pf::Sprite* rewardImg = nullptr;
    pf::Sprite* cocheLink = nullptr;
};
