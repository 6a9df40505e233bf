/*
 * Builds the booster offer from its designer layout, shows the price in one currency and turns a
 * tap into a purchase or a nearest-pack offer. createItemPushPopup sets the item before handing
 * the popup over, because onEnter reads it for price and texts. Both the close button and a
 * finished purchase end in closePopup, which also serves as the delegate call of the nearest-pack
 * popup. That second popup lives in the running scene, so this one holds a retained pointer to it
 * and clears its delegate before letting go.
 */
#include "Scenes/Popup/ItemPush/ItemPushPopup.h"

#include "App/BGameManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/ItemPush/ItemPushPopupLoader.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "App/TranslatedFormat.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"

ItemPushPopup* ItemPushPopup::createItemPushPopup(ItemData* entry)
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, ItemPushPopupLoader::loader());
    pf::LayoutReader* reader = new pf::LayoutReader(library);
    // The size passed is 210 by 125 times the game scale, so 420 by 250 at scale 2; without a game
    // manager the scale is 1.
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile, nullptr, pf::Size(210 * scale, 125 * scale));
    reader->release();
    // The cast gives null for a failed read as well as for a root of another class, so one check
    // covers both.
    auto* popup = dynamic_cast<ItemPushPopup*>(root);
    if (!popup) {
        kz::log("ItemPushPopup: %s gave no popup", kDesignerFile);
        return nullptr;
    }
    popup->setItem(entry);
    return popup;
}

ItemPushPopup::ItemPushPopup() = default;

ItemPushPopup::~ItemPushPopup()
{
    // The nearest-pack popup may outlive this one in the scene and would then call a destroyed
    // delegate, so it is detached here.
    forgetCreditsPopup();
    pf::safeRelease(btBuy);
    pf::safeRelease(btKey);
    pf::safeRelease(itemName);
    pf::safeRelease(title);
    pf::safeRelease(btClose);
    pf::safeRelease(item);
}

void ItemPushPopup::forgetCreditsPopup()
{
    if (!creditsPopup) return;
    creditsPopup->setDelegate(nullptr);
    pf::safeRelease(creditsPopup);
}

bool ItemPushPopup::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    // A member bound here needs its release in the destructor as well.
    PF_BIND_MEMBER(this, "btBuy", pf::ControlButton, btBuy)
    PF_BIND_MEMBER(this, "btKey", pf::ControlButton, btKey)
    PF_BIND_MEMBER(this, "itemName", pf::LabelTTF, itemName)
    PF_BIND_MEMBER(this, "title", pf::LabelTTF, title)
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    return false;
}

pf::SEL_ControlHandler ItemPushPopup::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "buyItemAction", ItemPushPopup::buyItemAction)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

pf::SEL_MenuHandler ItemPushPopup::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    // The layout's "closePopup" leads to selfClosePopup, because a menu handler receives a pf::Ref
    // while closePopup expects a popup.
    PF_BIND_MENU_SELECTOR(this, "closePopup", ItemPushPopup::selfClosePopup)
    return nullptr;
}

void ItemPushPopup::setItem(ItemData* entry)
{
    if (entry != item) pf::assignRetained(item, entry);
}

void ItemPushPopup::onEnter()
{
    kz::KZPopup::onEnter();
    if (btKey) {
        // Stays hidden unless the item turns out to be priced in bones. Without a next state btBuy
        // also keeps the visibility it had.
        btKey->setVisible(false);
        btKey->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
    }
    if (btBuy) btBuy->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
    if (title) title->setFontName(shopui::kFont);
    shopui::raiseTouchPriority(btBuy);
    shopui::raiseTouchPriority(btClose);
    shopui::raiseTouchPriority(btKey);
    ItemState* next = item ? item->getNextState() : nullptr;
    if (next) {
        // One currency is on offer at a time: btKey shows the bones price or btBuy the credits
        // price.
        const bool bones = !item->isBuyingWithCredits();
        if (btKey) btKey->setVisible(bones);
        if (btBuy) btBuy->setVisible(!bones);
        if (bones && btKey)
            btKey->setTitleForState(kz::createWithFormat(" %d", next->getBonesRequired()), pf::kControlStateNormal);
        if (!bones && btBuy)
            btBuy->setTitleForState(kz::createWithFormat(" %d", next->getCreditsRequired()), pf::kControlStateNormal);
    }
    const std::string name = item ? item->getName() : std::string();
    const char* mushrooms[] = {"mushroom1", "mushroom2", "mushroom3"};
    const char* keys[] = {"HOME_BUYBOOST1", "HOME_BUYBOOST2", "HOME_BUYBOOST3"};
    int found = -1;
    for (int i = 0; i < 3; ++i)
        if (name == mushrooms[i]) found = i;
    if (found >= 0) {
        // The index found links name, text key and amount: mushroom2 gives 1, so HOME_BUYBOOST2
        // with 500 * 2 = 1000.
        if (itemName) itemName->setString(TranslatedFormat::withInt(shopui::translate(keys[found]), 500 * (found + 1)));
        if (title) title->setString(shopui::translate("HOME_BUYBOOST_TITLE"));
    } else {
        if (itemName) itemName->setString("");
        if (title) title->setVisible(false);
    }
    pf::NotificationCenter::shared()->postNotification(BGameManager::kShowPopupNotification);
}

void ItemPushPopup::buyItemAction(pf::Ref* sender, pf::ControlEvent)
{
    ItemState* next = item ? item->getNextState() : nullptr;
    BGameManager* rules = BGameManager::sharedBManager();
    if (!next || !rules) return;
    // Only btKey pays in bones; another sender, or none, is priced in coins.
    const bool bones = sender && sender == btKey;
    const int price = bones ? next->getBonesRequired() : next->getCreditsRequired();
    const int balance = bones ? rules->getBoneCount() : rules->getCoinCount();
    // A balance equal to the price is enough: at a price of 30, 30 buys and 29 falls through to
    // the pack offer. The popup closes whatever buyItem returns, but only a successful purchase is
    // saved.
    if (sender && (sender == btKey || sender == btBuy) && balance >= price) {
        item->setPurchaseSource("push");
        if (ItemsManager::sharedItemsManager()->buyItem(item, bones ? kCreditsShopTypeBones : kCreditsShopTypeCoins,
                                                        nullptr))
            rules->save();
        closePopup(this);
        return;
    }
    if (creditsPopup) return;
    // The full price is passed on, not the shortfall: 30 bones wanted with 10 in hand still asks
    // for a pack by 30.
    CreditsPushPopup* popup = shopui::offerNearestPack(price, bones ? kCreditsShopTypeBones : kCreditsShopTypeCoins);
    if (!popup) return;
    // The scene may drop the popup on its own, so a reference is kept for as long as the pointer
    // is used.
    pf::assignRetained(creditsPopup, popup);
    popup->setDelegate(this);
    pf::Director::shared()->getRunningScene()->addChild(popup);
}

void ItemPushPopup::closePopup(kz::KZPopup* popup)
{
    retain(); // the delegate may drop the last reference
    if (popup == this) {
        if (creditsPopup) {
            creditsPopup->closePopup(static_cast<kz::KZPopup*>(this));
            // It stays on the scene and removes itself when closed.
            forgetCreditsPopup();
        }
        kz::KZPopup::closePopup();
    } else {
        if (popup) popup->removeFromParentAndCleanup(true);
        // The retained reference keeps the popup alive through the removal above, so it can still
        // be compared and released here.
        if (popup == creditsPopup) pf::safeRelease(creditsPopup);
    }
    pf::NotificationCenter::shared()->postNotification(BGameManager::kHidePopupNotification);
    shopui::addNavigationEvent(51);
    release();
}

void ItemPushPopup::selfClosePopup(pf::Ref*)
{
    closePopup(this);
}
