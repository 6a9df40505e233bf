/*
 * Declares a node that is its own target for the layout's member names and button selectors. The
 * layout reader fills the pointers through onAssignMember and fetches the handlers through
 * onResolveMenuSelector; init and onEnter then tie the node to notifications and the stage.
 */
#pragma once
// The home overlay's menu bar: the items-shop button that wobbles while no
// popup is open, the ranking button, the update badge and the currency
// button, hidden while the purchase-success popup shows its own.

#include "pf/designer/MemberAssigner.h"
#include "pf/designer/SelectorResolver.h"
#include "pf/scene/Node.h"

class InAppButton;

namespace pf {
class LabelTTF;
class MenuItem;
} // namespace pf

class MenuNode : public pf::Node, public pf::MemberAssigner, public pf::SelectorResolver {
public:
    static constexpr const char* kDesignerClass = "MenuNode";

    static MenuNode* create();

    MenuNode() = default;
    // Releases the five members and cancels the notifications that init subscribed to.
    ~MenuNode() override;
    bool init() override;

    virtual pf::MenuItem* getMenuShop() const { return menuShop; }
    virtual void setMenuShop(pf::MenuItem* item);
    virtual pf::MenuItem* getMenuRanking() const { return menuRanking; }
    virtual void setMenuRanking(pf::MenuItem* item);
    virtual pf::Node* getContainerNbUpdateItems() const { return containerNbUpdateItems; }
    virtual void setContainerNbUpdateItems(pf::Node* node);
    virtual pf::LabelTTF* getNbUpdateItemsLbl() const { return nbUpdateItemsLbl; }
    virtual void setNbUpdateItemsLbl(pf::LabelTTF* label);
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;

    void onEnter() override;

    // The default argument lets these four serve both as notification callbacks, which pass a
    // sender, and as plain calls.
    void startAnimShopButton(pf::Ref* sender = nullptr);
    void stopAnimShopButton(pf::Ref* sender = nullptr);
    void showInAppButton(pf::Ref* sender = nullptr);
    void hideInAppButton(pf::Ref* sender = nullptr);
    void displayItemShop(pf::Ref* sender);
    void displayRanking(pf::Ref* sender);

    // There is no setter for this one: it is filled only by the layout binding.
    InAppButton* getInAppButton() const { return inAppButton; }

private:
    // These five are retained references. Each is null until bound, so test it before use.
    pf::MenuItem* menuShop = nullptr;
    pf::MenuItem* menuRanking = nullptr;
    pf::Node* containerNbUpdateItems = nullptr;
    pf::LabelTTF* nbUpdateItemsLbl = nullptr;
    InAppButton* inAppButton = nullptr;
};
