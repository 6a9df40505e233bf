#pragma once
// The coin and bone totals shown in the shops and the purchase-success popup;
// keeps itself current through the currency notifications, and shows given
// counts while a purchase is counted up. Opening the credits shop from it
// belongs to the home screens.

#include "KZPopupProtocol.h"

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/scene/Node.h"

namespace pf {
class LabelTTF;
class MenuItem;
} // namespace pf

class InAppButton : public pf::Node,
                    public pf::MemberAssigner,
                    public pf::SelectorResolver,
                    public kz::KZPopupProtocol {
public:
    static constexpr const char* kDesignerClass = "InAppButton";

    PF_CREATE_FUNC(InAppButton)

    InAppButton();
    ~InAppButton() override;
    bool init() override;

    virtual pf::LabelTTF* getNbGold() const { return nbGold; }
    virtual void setNbGold(pf::LabelTTF* label);
    virtual pf::LabelTTF* getNBKey() const { return nbKeys; }
    virtual void setNBKey(pf::LabelTTF* label);
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    void closePopup(kz::KZPopup* popup) override;

    void onEnter() override;

    void refreshNode(pf::Ref* sender = nullptr);
    // " %i" of the count; a negative count shows 0.
    void updateNbCredits(int count);
    void updateNbBones(int count);
    void launchButtonAnimation();
    void stopButtonAnimation();

private:
    void displayCreditsShop(pf::Ref* sender);

    pf::LabelTTF* nbGold = nullptr;
    pf::LabelTTF* nbKeys = nullptr;
    pf::MenuItem* buttonInApp = nullptr;
};
