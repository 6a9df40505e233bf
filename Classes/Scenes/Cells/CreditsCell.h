/*
 * Declares a table row that is also the target for the designer's nodes and for the button's
 * selector. The nodes are held by reference count and released in the destructor, while the pack
 * is just borrowed. The band texture has to be set before the row enters the scene; displayCell
 * then gives the row its pack and can be called again for the next one.
 */
#pragma once
// A store pack row of the credits shop: amount, bonus, price and the
// best-offer band; its button starts the pack's store purchase.

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/lists/TableViewCell.h"
#include "pf/nodes/Control.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/Texture2D.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/LayerGradient.h"

class InAppData;

class CreditsCell : public pf::TableViewCell, public pf::MemberAssigner, public pf::SelectorResolver {
public:
    static constexpr const char* kDesignerFile = "CreditsCell.ccbi";
    static constexpr const char* kDesignerClass = "CreditsCell";
    // Tag of the band sprite inside containerBetterOffer. onEnter finds the sprite by it on later
    // entries instead of adding a second one.
    static constexpr int kStripTag = 1002;

    PF_CREATE_FUNC(CreditsCell)

    CreditsCell();
    ~CreditsCell() override;

    virtual pf::LabelTTF* getTitleCredits() const { return titleCredits; }
    virtual void setTitleCredits(pf::LabelTTF* label) { setRetained(titleCredits, label); }
    virtual pf::LabelTTF* getBetterOffer() const { return betterOffer; }
    virtual void setBetterOffer(pf::LabelTTF* label) { setRetained(betterOffer, label); }
    virtual pf::LayerColor* getBg() const { return bg; }
    virtual void setBg(pf::LayerColor* layer) { setRetained(bg, layer); }
    virtual pf::ControlButton* getBtBuy() const { return btBuy; }
    virtual void setBtBuy(pf::ControlButton* button) { setRetained(btBuy, button); }
    virtual pf::Sprite* getBgImgValue() const { return bgImgValue; }
    virtual void setBgImgValue(pf::Sprite* sprite) { setRetained(bgImgValue, sprite); }
    virtual pf::LabelTTF* getSubTitle() const { return subTitle; }
    virtual void setSubTitle(pf::LabelTTF* label) { setRetained(subTitle, label); }
    virtual pf::Texture2D* getBgBetterOffer() const { return m_bgBetterOffer; }
    // Takes effect in onEnter, and just while no strip exists: a texture set later does not change
    // a strip already made.
    virtual void setBgBetterOffer(pf::Texture2D* texture) { setRetained(m_bgBetterOffer, texture); }
    virtual pf::Node* getContainerBetterOffer() const { return containerBetterOffer; }
    virtual void setContainerBetterOffer(pf::Node* node) { setRetained(containerBetterOffer, node); }
    virtual InAppData* getCredit() const { return m_credit; }
    // The pack is not retained, so it must stay alive for as long as the row may be tapped. Null
    // is allowed.
    virtual void setCredit(InAppData* pack) { m_credit = pack; }
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;

    void displayCell(InAppData* pack);
    // The default look again; the product is not used.
    void refreshCell(pf::Ref* product = nullptr);
    void setBackgroundColor(int odd);
    // Both arguments are ignored; the pack comes from m_credit.
    void buy(pf::Ref* sender, pf::ControlEvent event);

    pf::LayerGradient* getBgCoinDoubler() const { return bgCoinDoubler; }

private:
    // Setting the same object again does nothing, so its reference count is not touched.
    template <class T> static void setRetained(T*& member, T* value)
    {
        if (member != value) pf::assignRetained(member, value);
    }

    InAppData* m_credit = nullptr;
    // Supplied through setBgBetterOffer, not by the designer like the nodes below.
    pf::Texture2D* m_bgBetterOffer = nullptr;
    // From here on the names equal the designer's member names in onAssignMember. A name changed
    // in the designer file has to change in the strings there as well.
    pf::LayerColor* bg = nullptr;
    // refreshCell hides this layer, and nothing in this class shows it.
    pf::LayerGradient* bgCoinDoubler = nullptr;
    pf::LabelTTF* titleCredits = nullptr;
    pf::LabelTTF* betterOffer = nullptr;
    pf::ControlButton* btBuy = nullptr;
    pf::Sprite* bgImgValue = nullptr;
    pf::LabelTTF* subTitle = nullptr;
    pf::Node* containerBetterOffer = nullptr;
};
