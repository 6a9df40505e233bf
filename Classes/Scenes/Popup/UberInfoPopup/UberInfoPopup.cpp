/*
 * Sells either the next upgrade of the "uber" item or a refill of the sausage gauge, both for
 * bones. Entering looks the item up in the catalogue and draws the popup; isUpgradeMode picks
 * between the two offers, and both the display and the purchase ask it, so the button does what
 * its label says. A purchase that the balance cannot cover leads to the bones shop popup instead.
 * After a completed purchase the display is drawn again, since the offer may have changed.
 */
#include "Scenes/Popup/UberInfoPopup/UberInfoPopup.h"

#include "App/BGameManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/UberInfoPopup/UberInfoPopupLoader.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

namespace {
// One key for both the catalogue lookup and the level query, so the two always concern the same
// item.
constexpr const char* kUber = "uber";
}

UberInfoPopup* UberInfoPopup::createUberInfoPopup()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    // Must come before the read: the reader builds the root through the loader registered under
    // this class name.
    library->registerNodeLoader(kDesignerClass, UberInfoPopupLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<UberInfoPopup*>(root);
    if (!popup) kz::log("UberInfoPopup: %s gave no popup", kDesignerFile);
    return popup;
}

UberInfoPopup::UberInfoPopup() = default;

UberInfoPopup::~UberInfoPopup()
{
    pf::safeRelease(btClose);
    pf::safeRelease(uberInfoLabel);
    pf::safeRelease(btKey);
    pf::safeRelease(nbBones);
    // Unlike the others, this one is not a layout node: it is the catalogue item retained in
    // onEnter.
    pf::safeRelease(uberItem);
}

bool UberInfoPopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "uberInfoLabel", pf::LabelTTF, uberInfoLabel)
    PF_BIND_MEMBER(this, "btKey", pf::ControlButton, btKey)
    PF_BIND_MEMBER(this, "nbBones", pf::LabelTTF, nbBones)
    return false;
}

pf::SEL_ControlHandler UberInfoPopup::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    // Ties the designer's button to the purchase; other names are left to the base class.
    PF_BIND_CONTROL_SELECTOR(this, "buyItemAction", UberInfoPopup::buyItemAction)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

void UberInfoPopup::onEnter()
{
    kz::KZPopup::onEnter();
    shopui::raiseTouchPriority(btClose);
    ItemData* item = ItemsManager::sharedItemsManager()->getByName(kUber);
    // The popup can enter more than once; the retained item is replaced only when the catalogue
    // returns a different one.
    if (item != uberItem) pf::assignRetained(uberItem, item);
    if (!uberItem) kz::log("UberInfoPopup: the catalogue has no \"%s\"; nothing to sell", kUber);
    if (btKey) btKey->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
    shopui::raiseTouchPriority(btKey);
    if (nbBones) nbBones->setFontName(shopui::kFont);
    // Comes last because the mode depends on the item fetched above.
    updateDisplay(isUpgradeMode());
}

bool UberInfoPopup::isUpgradeMode() const
{
    // The gauge's upgrade is not sold while its prices could not be read.
    ItemState* next = uberItem && !uberItem->hasInvalidRecord() ? uberItem->getNextState() : nullptr;
    // A missing next state or a price of 0 means refill mode. When this is true, the item and its
    // next state are both non-null, which updateDisplay and buyItemAction rely on when they read
    // the price without checking.
    return next && next->getBonesRequired() != 0;
}

void UberInfoPopup::setActive(bool active)
{
    if (!btKey) return;
    // Half opacity shows the button as disabled, and touches are switched off with it.
    btKey->setOpacity(active ? 255 : 127);
    btKey->setTouchEnabled(active);
}

void UberInfoPopup::updateDisplay(bool upgradeMode)
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    // Each step may be null, for instance without a world; the player then ends up null and the
    // button is disabled while the texts are still set.
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    const bool playable = player && !player->isUber() && uberItem;
    if (btKey) btKey->setVisible(true);
    // Tested before the full gauge, so an available upgrade is offered even when there is nothing
    // to refill.
    if (upgradeMode) {
        if (uberInfoLabel) uberInfoLabel->setString(shopui::translate("UPGRADE_SAUSAGES_SLOTS"));
        if (btKey)
            btKey->setTitleForState(kz::createWithFormat(" %d", uberItem->getNextState()->getBonesRequired()),
                                    pf::kControlStateNormal);
        setActive(playable);
    } else if (game && game->getCurrentSausageCount() == kFullGauge) {
        if (uberInfoLabel) uberInfoLabel->setString(shopui::translate("REFILL_SAUSAGES_OFF"));
        setActive(false);
    } else {
        if (uberInfoLabel) uberInfoLabel->setString(shopui::translate("REFILL_SAUSAGES_SLOTS"));
        if (btKey) btKey->setTitleForState(kz::createWithFormat(" %d", refillPrice), pf::kControlStateNormal);
        setActive(playable);
    }
    if (nbBones && game) nbBones->setString(kz::createWithFormat("%d", game->getBoneCount()));
}

void UberInfoPopup::offerBones(int price)
{
    // Passes on the price the player could not pay; the purchase itself is not resumed from here.
    CreditsPushPopup* popup = CreditsPushPopup::createCreditsPushPopup(price, kCreditsShopTypeBones);
    if (!popup) return;
    popup->setAnchorPoint(pf::Point(0, 0));
    popup->setPosition(pf::Point(0, 0));
    popup->appearInView(pf::Director::shared()->getRunningScene());
}

void UberInfoPopup::buyItemAction(pf::Ref*, pf::ControlEvent)
{
    BGameManager* rules = BGameManager::sharedBManager();
    if (!uberItem || !rules) return;
    ItemsManager* items = ItemsManager::sharedItemsManager();
    // Read before anything is bought, so the sums below start from the level held before the
    // upgrade.
    const int level = items->getCurrentItemStateByName(kUber);
    if (isUpgradeMode()) {
        const int price = uberItem->getNextState()->getBonesRequired();
        // At a price of 20, a balance of 19 opens the bones offer and a balance of exactly 20
        // buys.
        if (rules->getBoneCount() < price) {
            offerBones(price);
            return;
        }
        // At level 2 this sets 4 sausages, the same count a refill would set one level higher, at
        // level 3.
        rules->setCurrentSausageCount(level + 2);
        if (items->buyItem(uberItem, kCreditsShopTypeBones, nullptr)) rules->save();
    } else {
        if (rules->getBoneCount() < refillPrice) {
            offerBones(refillPrice);
            return;
        }
        rules->setCurrentSausageCount(level + 1);
        // A refill is no catalogue purchase, so the price is taken here directly instead of going
        // through buyItem.
        rules->subBones(refillPrice);
        rules->save();
        // Sent once the new count is set and saved, so an observer that reads the count finds the
        // refilled value.
        pf::NotificationCenter::shared()->postNotification(BGameManager::kHUDDefaultAddOneSausage);
    }
    // The mode is worked out afresh: after the last upgrade there is no next state, and the popup
    // turns to the refill or full gauge text.
    updateDisplay(isUpgradeMode());
}
