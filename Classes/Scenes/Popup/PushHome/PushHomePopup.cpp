/*
 * Fills and runs an offer popup whose kind decides which container is visible. An item offer needs
 * its item set before the popup enters the scene; onEnter then styles the controls, subscribes to
 * store purchases and calls refreshPopup, which leads to showItem. buyItemAction either buys or
 * hides the offer behind a nearest-pack popup. The way back from there is closePopup, which shows
 * the offer again, or productPurchased, which ends both. m_creditsPopup is a plain pointer without
 * a reference, so it has to be cleared when that popup goes.
 */
#include "Scenes/Popup/PushHome/PushHomePopup.h"

#include "App/BGameManager.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "Scenes/Popup/PushHome/PushHomePopupLoader.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "billing/KZBillingProduct.h"
#include "pf/actions/Actions.h"
#include "pf/base/Dictionary.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

#include <algorithm>

namespace {
constexpr const char* kSheet = "items_shop.plist";
}

PushHomePopup* PushHomePopup::createPushHomePopup(int kind)
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, PushHomePopupLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<PushHomePopup*>(root);
    if (!popup) {
        kz::log("PushHomePopup: %s gave no popup", kDesignerFile);
        return nullptr;
    }
    // Only stored for now: refreshPopup reads the kind when the popup enters, so a later change
    // needs another refreshPopup to be seen.
    popup->setTypePopup(kind);
    return popup;
}

PushHomePopup::PushHomePopup() = default;

PushHomePopup::~PushHomePopup()
{
    // The observer added in onEnter points at this object, so a purchase notification after
    // destruction would call into freed memory.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // Detached but not released, since buyItemAction stores the pointer without retaining it.
    if (m_creditsPopup) m_creditsPopup->setDelegate(nullptr);
    pf::safeRelease(m_item);
    pf::safeRelease(m_inApp);
    pf::safeRelease(btClose);
    pf::safeRelease(containerInApp);
    pf::safeRelease(containerItem);
    pf::safeRelease(containerCom);
    pf::safeRelease(titleItem);
    pf::safeRelease(titleItemShadow);
    pf::safeRelease(newLbl);
    pf::safeRelease(btCreditsItem);
    pf::safeRelease(btBonesItem);
    pf::safeRelease(imgItem);
    pf::safeRelease(descriptionItem);
}

bool PushHomePopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // What is bound here is released in the destructor; a new member needs both places.
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "containerInApp", pf::Node, containerInApp)
    PF_BIND_MEMBER(this, "containerItem", pf::Node, containerItem)
    PF_BIND_MEMBER(this, "containerCom", pf::Node, containerCom)
    PF_BIND_MEMBER(this, "titleItem", pf::LabelTTF, titleItem)
    PF_BIND_MEMBER(this, "titleItemShadow", pf::LabelTTF, titleItemShadow)
    PF_BIND_MEMBER(this, "newLbl", pf::LabelTTF, newLbl)
    PF_BIND_MEMBER(this, "btCreditsItem", pf::ControlButton, btCreditsItem)
    PF_BIND_MEMBER(this, "btBonesItem", pf::ControlButton, btBonesItem)
    PF_BIND_MEMBER(this, "imgItem", pf::Sprite, imgItem)
    PF_BIND_MEMBER(this, "descriptionItem", pf::LabelTTF, descriptionItem)
    return false;
}

pf::SEL_ControlHandler PushHomePopup::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    // One handler serves both price buttons and tells them apart by the sender.
    PF_BIND_CONTROL_SELECTOR(this, "buyItemAction", PushHomePopup::buyItemAction)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

void PushHomePopup::setItemData(ItemData* item)
{
    // Changing the item redraws nothing by itself; showItem picks it up on the next refresh.
    if (item != m_item) pf::assignRetained(m_item, item);
}

void PushHomePopup::setInApp(InAppData* pack)
{
    if (pack != m_inApp) pf::assignRetained(m_inApp, pack);
}

void PushHomePopup::onEnter()
{
    kz::KZPopup::onEnter();
    if (btClose) btClose->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
    // Subscribed from the start and not only while the nearest-pack popup is open, so a store
    // purchase begun elsewhere can reach productPurchased too.
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(PushHomePopup::productPurchased),
                                                  InAppManager::kProductPurchaseSucceededNotification);
    for (pf::LabelTTF* label : {titleItem, titleItemShadow, newLbl})
        if (label) label->setFontName(shopui::kFont);
    for (pf::ControlButton* button : {btCreditsItem, btBonesItem}) {
        shopui::raiseTouchPriority(button);
        if (button) button->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
    }
    refreshPopup();
}

void PushHomePopup::refreshPopup()
{
    // Hiding all containers first means a refresh after a change of kind leaves just the matching
    // one visible, and an unknown kind leaves none.
    for (pf::Node* container : {containerCom, containerInApp, containerItem})
        if (container) container->setVisible(false);
    switch (m_kind) {
    case kAnnouncement:
        if (containerCom) containerCom->setVisible(true);
        break;
    case kItemOffer:
        if (containerItem) containerItem->setVisible(true);
        showItem();
        break;
    case kStorePack:
        if (containerInApp) containerInApp->setVisible(true);
        break;
    default:
        break;
    }
}

void PushHomePopup::showItem()
{
    if (!m_item) {
        kz::KZPopup::closePopup();
        return;
    }
    const std::string title = kz::createWithFormat(" %s", m_item->getTitle().c_str());
    if (titleItem) titleItem->setString(title);
    if (titleItemShadow) titleItemShadow->setString(title);
    if (descriptionItem) descriptionItem->setString(m_item->getPushDescription());

    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
    frames->addSpriteFramesWithFile(kSheet);
    // The picture shows the level on sale, one above the current state and at most 4: state 0
    // gives 1, state 2 gives 3, state 4 still gives 4.
    const int level = std::min(ItemsManager::sharedItemsManager()->getCurrentItemState(m_item) + 1, 4);
    const std::string& name = m_item->getName();
    // The picture for the level is tried first, then the plain one: mushroom1 at level 1 looks for
    // mushroom1-1.png, then mushroom1.png. If neither exists, the sprite keeps what the layout
    // gave it.
    pf::SpriteFrame* frame = frames->spriteFrameByName(kz::createWithFormat("%s-%d.png", name.c_str(), level));
    if (!frame) frame = frames->spriteFrameByName(kz::createWithFormat("%s.png", name.c_str()));
    if (frame && imgItem) imgItem->setDisplayFrame(frame);
    if (imgItem) {
        // The pulse is relative to the sprite's own scale: from 1.0 it grows to 1.2 in 0.5 s,
        // waits 0.1 s and shrinks back in 0.5 s, 1.1 s a round. Ending on the starting scale keeps
        // the repeats from drifting.
        const float s = imgItem->getScale();
        imgItem->runAction(pf::RepeatForever::create(pf::Sequence::create(
            pf::ScaleTo::create(0.5f, s + 0.2f), pf::DelayTime::create(0.1f), pf::ScaleTo::create(0.5f, s), nullptr)));
    }
    // Has to come after the lookups above, which need the sheet in the shared cache. The sprite
    // has its frame by now, so the cache entries can go.
    frames->removeSpriteFramesFromFile(kSheet);

    // Without a next state there is no price, and both buttons keep the visibility and titles they
    // had.
    if (ItemState* next = m_item->getNextState()) {
        const bool bones = !m_item->isBuyingWithCredits();
        if (btCreditsItem) btCreditsItem->setVisible(!bones);
        if (btBonesItem) btBonesItem->setVisible(bones);
        pf::ControlButton* shown = bones ? btBonesItem : btCreditsItem;
        if (shown)
            shown->setTitleForState(
                kz::createWithFormat(" %d", bones ? next->getBonesRequired() : next->getCreditsRequired()),
                pf::kControlStateNormal);
    }
}

void PushHomePopup::buyItemAction(pf::Ref* sender, pf::ControlEvent)
{
    ItemState* next = m_item ? m_item->getNextState() : nullptr;
    BGameManager* rules = BGameManager::sharedBManager();
    if (!next || !rules) return;
    // Only the bones button pays in bones; another sender, or none, means coins.
    const bool bones = sender && sender == btBonesItem;
    const int price = bones ? next->getBonesRequired() : next->getCreditsRequired();
    const int balance = bones ? rules->getBoneCount() : rules->getCoinCount();
    // A short balance is dealt with before the item is touched. At a price of 50, a balance of 49
    // asks for a pack by the full 50, while 50 buys.
    if (balance < price) {
        if (m_creditsPopup) return;
        CreditsPushPopup* popup =
            shopui::offerNearestPack(price, bones ? kCreditsShopTypeBones : kCreditsShopTypeCoins);
        if (!popup) return;
        // The popup belongs to the running scene and no reference is taken, so closePopup and
        // productPurchased must null this pointer when they remove it.
        m_creditsPopup = popup;
        popup->setDelegate(this);
        // Hidden rather than closed, so that closePopup can bring the offer back if the player
        // leaves without a purchase.
        setVisible(false);
        popup->appearInView(pf::Director::shared()->getRunningScene());
        return;
    }
    m_item->setPurchaseSource("push");
    // Only a successful purchase is saved; the popup closes in either case.
    if (ItemsManager::sharedItemsManager()->buyItem(m_item, bones ? kCreditsShopTypeBones : kCreditsShopTypeCoins,
                                                    nullptr))
        rules->save();
    kz::KZPopup::closePopup();
}

void PushHomePopup::productPurchased(pf::Ref* object)
{
    auto* product = dynamic_cast<kz::KZBillingProduct*>(object);
    if (!product) return;
    retain(); // closing below may drop the last reference
    // A product missing from the dictionary gives a null pack: no success popup then, but the
    // offer still closes.
    auto* pack =
        dynamic_cast<InAppData*>(InAppManager::sharedManager()->getInAppDict()->objectForKey(product->getProductId()));
    if (m_creditsPopup) {
        // Detached before the removal, so that its closing cannot come back through closePopup and
        // make this offer visible again.
        m_creditsPopup->setDelegate(nullptr);
        m_creditsPopup->removeFromParentAndCleanup(true);
        m_creditsPopup = nullptr;
    }
    BGameManager* rules = BGameManager::sharedBManager();
    // The success popup is skipped once the manager reports the coins doubler popup as displayed.
    if (pack && rules && !rules->getPopupCoinsDoublerHasDisplayed()) {
        // Not tied to this popup: it removes itself when it closes.
        m_successPopup = shopui::showSuccessPopup(pack, nullptr);
        setVisible(false);
    }
    kz::KZPopup::closePopup();
    release();
}

void PushHomePopup::closePopup(kz::KZPopup* popup)
{
    if (!popup) return;
    // Compared before the removal, which may destroy the popup because no reference is held here.
    // Other popups are just removed, without touching the offer's visibility.
    const bool nearest = popup == m_creditsPopup;
    popup->removeFromParentAndCleanup(true);
    if (nearest) {
        m_creditsPopup = nullptr;
        // Hidden, it would still swallow touches meant for the home screen.
        setVisible(true);
    }
}
