/*
 * Shows the player's coin and bone counts and opens the credits shop when pressed. The layout
 * binds the labels and the menu action by name. From init on, three notifications lead to
 * refreshNode, which reads both counts from the game manager and passes them to the two update
 * methods. The button is also the shop's delegate, and it can pulse to draw attention.
 */
#include "Views/InAppButton/InAppButton.h"

#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "KZFormat.h"
#include "KZPopup.h"
#include "Scenes/CreditsShopScene/CreditsShopLayer.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "pf/actions/Actions.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItem.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "tapjoy/KZTapJoyManager.h"

#include <algorithm>

InAppButton::InAppButton() = default;

InAppButton::~InAppButton()
{
    // Notifications stop first, so no refresh can reach the labels while they are being released.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    removeAllChildrenWithCleanup(true);
    pf::safeRelease(nbGold);
    pf::safeRelease(nbKeys);
    pf::safeRelease(buttonInApp);
}

bool InAppButton::init()
{
    if (!pf::Node::init()) return false;
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    // Observed from init and not from onEnter, so the counts also follow changes while the button
    // is off the stage.
    center->addObserver(this, notification_selector(InAppButton::refreshNode),
                        BGameManager::kRefreshGameScreensNotification);
    center->addObserver(this, notification_selector(InAppButton::refreshNode),
                        vantelo_mzk::GameManager::kCoinCountUpdatedNotification);
    center->addObserver(this, notification_selector(InAppButton::refreshNode),
                        vantelo_mzk::GameManager::kBoneCountUpdatedNotification);
    return true;
}

void InAppButton::setNbGold(pf::LabelTTF* label)
{
    // Setting the label already held is skipped, which leaves its reference count alone.
    if (label != nbGold) pf::assignRetained(nbGold, label);
}

void InAppButton::setNBKey(pf::LabelTTF* label)
{
    if (label != nbKeys) pf::assignRetained(nbKeys, label);
}

bool InAppButton::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "nbGold", pf::LabelTTF, nbGold)
    PF_BIND_MEMBER(this, "nbKeys", pf::LabelTTF, nbKeys)
    PF_BIND_MEMBER(this, "buttonInApp", pf::MenuItem, buttonInApp)
    return false;
}

pf::SEL_MenuHandler InAppButton::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_MENU_SELECTOR(this, "displayCreditsShop", InAppButton::displayCreditsShop)
    return nullptr;
}

pf::SEL_ControlHandler InAppButton::onResolveControlSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

void InAppButton::closePopup(kz::KZPopup* popup)
{
    // The points are requested on every close, even when no popup is passed.
    kz::KZTapJoyManager::sharedManager()->getTapPoints();
    if (popup) popup->removeFromParentAndCleanup(true);
}

void InAppButton::onEnter()
{
    pf::Node::onEnter();
    if (nbGold) nbGold->setFontName(shopui::kFont);
    if (nbKeys) nbKeys->setFontName(shopui::kFont);
    // The layout's labels are bound by now, so this replaces their designer text with the real
    // counts.
    refreshNode();
}

void InAppButton::refreshNode(pf::Ref*)
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    if (!game) return;
    updateNbCredits(game->getCoinCount());
    updateNbBones(game->getBoneCount());
}

void InAppButton::updateNbCredits(int count)
{
    // A negative count is shown as 0, so -5 gives " 0"; the stored count is not changed.
    if (nbGold) nbGold->setString(kz::createWithFormat(" %i", std::max(0, count)));
}

void InAppButton::updateNbBones(int count)
{
    // Despite its name, this label shows the bone count.
    if (nbKeys) nbKeys->setString(kz::createWithFormat(" %i", std::max(0, count)));
}

void InAppButton::launchButtonAnimation()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    // The pulse is relative to the game scale: at 0.5 the button grows to 0.51 and returns. One
    // round takes 0.1 + 0.05 + 0.1 = 0.25 seconds and repeats until stopButtonAnimation.
    const auto up = static_cast<float>(1.02 * static_cast<double>(scale));
    runAction(pf::RepeatForever::create(pf::Sequence::create(
        pf::ScaleTo::create(0.1f, up), pf::DelayTime::create(0.05f), pf::ScaleTo::create(0.1f, scale), nullptr)));
}

void InAppButton::stopButtonAnimation()
{
    // Stops every action on this node, not only the pulse. The scale is then set by hand, because
    // the pulse may have been cut off halfway.
    stopAllActions();
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    setScale(game ? game->getScale() : 1.0f);
}

void InAppButton::displayCreditsShop(pf::Ref*)
{
    // Turned off before the shop is created, so the conflict popup is held back by the time the
    // shop appears.
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) cloud->setCanShowConflictPopup(false);
    CreditsShopLayer* shop = CreditsShopLayer::createCreditsShopLayer();
    if (!shop) return;
    // The delegate is set before the shop appears, so the shop has it from its first moment on
    // screen.
    shop->setDelegate(this);
    shop->appearInView(pf::Director::shared()->getRunningScene());
    shopui::addNavigationEvent(1);
}
