/*
 * Runs the home menu bar: binds its nodes from the layout, opens the shop and the ranking, and
 * reacts to popups. init subscribes to four notifications, two that show or hide the currency
 * button and two that start or stop the shop button's wobble, and the destructor cancels them.
 * Nodes missing from the layout stay null, so the methods that use them check first. Both button
 * handlers play the click, set the cloud popup permission, open their popup and log a navigation
 * event.
 */
#include "Scenes/Menu/MenuNode.h"

#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "KZFormat.h"
#include "KZPopup.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/HomeScene/HomeUi.h"
#include "Scenes/RankingView/RankingView.h"
#include "Scenes/ShopScene/ItemsShopLayer.h"
#include "Views/InAppButton/InAppButton.h"

#include "pf/actions/Actions.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItem.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

MenuNode* MenuNode::create()
{
    return pf::createAutoreleased<MenuNode>();
}

MenuNode::~MenuNode()
{
    removeAllChildrenWithCleanup(true);
    // The notification center must not call back into a destroyed node, so the observers go with
    // it.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // These five references were retained when the members were assigned, and this is where they
    // are given back.
    pf::safeRelease(menuShop);
    pf::safeRelease(menuRanking);
    pf::safeRelease(containerNbUpdateItems);
    pf::safeRelease(nbUpdateItemsLbl);
    pf::safeRelease(inAppButton);
}

bool MenuNode::init()
{
    if (!pf::Node::init()) return false;
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    // The pairing is crosswise: closing the purchase popup brings the button back, and showing
    // that popup hides it.
    center->addObserver(this, notification_selector(MenuNode::showInAppButton),
                        BGameManager::kCloseInAppSuccessPopupNotification);
    center->addObserver(this, notification_selector(MenuNode::hideInAppButton),
                        BGameManager::kShowInAppSuccessPopupNotification);
    center->addObserver(this, notification_selector(MenuNode::startAnimShopButton),
                        kz::KZPopup::kKZPopupOnCloseNotification);
    center->addObserver(this, notification_selector(MenuNode::stopAnimShopButton),
                        kz::KZPopup::kKZPopupOnEnterNotification);
    return true;
}

void MenuNode::setMenuShop(pf::MenuItem* item)
{
    // Assigning the same item again is skipped, which leaves its reference count alone.
    if (item != menuShop) pf::assignRetained(menuShop, item);
}

void MenuNode::setMenuRanking(pf::MenuItem* item)
{
    if (item != menuRanking) pf::assignRetained(menuRanking, item);
}

void MenuNode::setContainerNbUpdateItems(pf::Node* node)
{
    if (node != containerNbUpdateItems) pf::assignRetained(containerNbUpdateItems, node);
}

void MenuNode::setNbUpdateItemsLbl(pf::LabelTTF* label)
{
    if (label != nbUpdateItemsLbl) pf::assignRetained(nbUpdateItemsLbl, label);
}

bool MenuNode::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // The strings must match the member names stored in the layout, or the pointer stays null.
    PF_BIND_MEMBER(this, "menuShop", pf::MenuItem, menuShop)
    PF_BIND_MEMBER(this, "menuRanking", pf::MenuItem, menuRanking)
    PF_BIND_MEMBER(this, "containerNbUpdateItems", pf::Node, containerNbUpdateItems)
    PF_BIND_MEMBER(this, "nbUpdateItemsLbl", pf::LabelTTF, nbUpdateItemsLbl)
    PF_BIND_MEMBER(this, "inAppButton", InAppButton, inAppButton)
    return false;
}

pf::SEL_MenuHandler MenuNode::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    // The layout's name for the ranking action differs from the method's, so renaming the method
    // must leave this string as it is.
    PF_BIND_MENU_SELECTOR(this, "displayItemShop", MenuNode::displayItemShop)
    PF_BIND_MENU_SELECTOR(this, "displayRankingAction", MenuNode::displayRanking)
    return nullptr;
}

pf::SEL_ControlHandler MenuNode::onResolveControlSelector(pf::Ref*, const std::string&)
{
    // The menu has no control callbacks, so every name resolves to null.
    return nullptr;
}

void MenuNode::onEnter()
{
    pf::Node::onEnter();
    // The update badge starts hidden on every entry.
    if (containerNbUpdateItems) containerNbUpdateItems->setVisible(false);
    startAnimShopButton();
}

void MenuNode::startAnimShopButton(pf::Ref*)
{
    if (!menuShop) return;
    // Both onEnter and a closing popup start the wobble. Clearing the old actions first keeps two
    // loops from adding up their rotations.
    menuShop->stopAllActions();
    // After a 2 second rest the button swings for 0.7 seconds. The turns 5, -10, 10, -10, 10, -10,
    // 10 and -5 add up to 0, so the repeated relative rotations don't drift.
    menuShop->runAction(pf::RepeatForever::create(pf::Sequence::create(
        pf::DelayTime::create(2.0f), pf::RotateBy::create(0.05f, 5.0f), pf::RotateBy::create(0.1f, -10.0f),
        pf::RotateBy::create(0.1f, 10.0f), pf::RotateBy::create(0.1f, -10.0f), pf::RotateBy::create(0.1f, 10.0f),
        pf::RotateBy::create(0.1f, -10.0f), pf::RotateBy::create(0.1f, 10.0f), pf::RotateBy::create(0.05f, -5.0f),
        nullptr)));
}

void MenuNode::stopAnimShopButton(pf::Ref*)
{
    if (!menuShop) return;
    menuShop->stopAllActions();
    // Stopping in mid-swing leaves the button tilted, hence the reset to upright.
    menuShop->setRotation(0.0f);
}

void MenuNode::showInAppButton(pf::Ref*)
{
    if (inAppButton) inAppButton->setVisible(true);
}

void MenuNode::hideInAppButton(pf::Ref*)
{
    if (inAppButton) inAppButton->setVisible(false);
}

void MenuNode::displayItemShop(pf::Ref*)
{
    BSoundManager::sharedSoundManager()->onClick();
    // Opening the shop forbids the cloud conflict popup, whereas opening the ranking allows it.
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) cloud->setCanShowConflictPopup(false);
    ItemsShopLayer* shop = ItemsShopLayer::createItemsShopLayer();
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    // If the shop can't be shown this is logged, but the wobble still stops and the event is still
    // sent.
    if (shop && scene)
        shop->appearInView(scene);
    else
        kz::log("MenuNode: no items shop to show");
    stopAnimShopButton();
    HomeUi::addNavigationEvent(30);
}

void MenuNode::displayRanking(pf::Ref*)
{
    BSoundManager::sharedSoundManager()->onClick();
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) cloud->setCanShowConflictPopup(true);
    kz::KZPopup* ranking = RankingView::createRankingView();
    pf::Scene* scene = pf::Director::shared()->getRunningScene();
    if (ranking && scene)
        ranking->appearInView(scene);
    else
        kz::log("MenuNode: no ranking popup to show");
    // The popup opens offline too; the alert then says why it stays empty.
    SocialUi::checkNetwork();
    HomeUi::addNavigationEvent(4);
}
