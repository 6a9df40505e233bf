/*
 * Fills and runs a shop row that can look like a section title, the coin doubler ticket or an
 * ordinary item. loadCell must run once the layout is bound and before an item is shown, since it
 * records the designer height and the pip textures that later refreshes use. displayCell stores
 * the item and refreshCell picks the look; for an ordinary item, its level and next state decide
 * the pips, lock, button and price. The buy handlers compare the player's balance with the cost,
 * then either buy or ask the delegate for a credits pack, and finally have the list reload.
 */
#include "Scenes/Cells/ItemsCell.h"

#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "Progression/BimMission.h"
#include "Progression/BimMissionObjective.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "KZFormat.h"
#include "KZPopup.h"
#include "KZStringUtils.h"
#include "Scenes/ShopScene/ShopUi.h"
#include "App/TranslatedFormat.h"
#include "billing/KZBillingManager.h"
#include "billing/KZBillingProduct.h"
#include "pf/base/Dictionary.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/platform/Texture2D.h"
#include "pf/platform/TextureCache.h"
#include "pf/scene/LayerColor.h"

#include <algorithm>

namespace {
// Local colours for setBackgroundColor below.
const pf::Color3B kWhite(255, 255, 255);
const pf::Color3B kTurquoise(180, 242, 236);
constexpr const char* kSkipMission = "skipmission";
constexpr const char* kUber = "uber";

BGameManager* rules()
{
    return BGameManager::sharedBManager();
}

// The number is formatted with a leading space, then grouped by threes with a space as the
// separator.
std::string price(int amount)
{
    return kz::addSeparatorToNumber(kz::createWithFormat(" %d", amount), ' ', 3);
}

// Tolerates null, so callers can pass nodes that the layout may not have bound.
void show(pf::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}
} // namespace

ItemsCell::ItemsCell() = default;

// Releases the item, the two pip textures and each node bound in onAssignMember. A node added to
// the binding list needs a line here too.
ItemsCell::~ItemsCell()
{
    pf::safeRelease(m_item);
    pf::safeRelease(m_pipOk);
    pf::safeRelease(m_pipEmpty);
    pf::safeRelease(x2TicketNode);
    pf::safeRelease(titleNode);
    pf::safeRelease(title);
    pf::safeRelease(shopCellNode);
    pf::safeRelease(bg);
    pf::safeRelease(containerImg);
    pf::safeRelease(imgItem);
    pf::safeRelease(mainView);
    pf::safeRelease(centerMainView);
    pf::safeRelease(nbItemConso);
    pf::safeRelease(containerLevel);
    pf::safeRelease(nameLbl);
    pf::safeRelease(descriptionLbl);
    pf::safeRelease(btKey);
    pf::safeRelease(btBuy);
    pf::safeRelease(viewLock);
    pf::safeRelease(requiredLevelLbl);
}

// The row holds a reference to its item, which the destructor gives back.
void ItemsCell::setItem(ItemData* item)
{
    setRetained(m_item, item);
}

bool ItemsCell::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "x2TicketNode", pf::Node, x2TicketNode)
    PF_BIND_MEMBER(this, "titleNode", pf::Node, titleNode)
    PF_BIND_MEMBER(this, "title", pf::LabelTTF, title)
    PF_BIND_MEMBER(this, "shopCellNode", pf::Node, shopCellNode)
    PF_BIND_MEMBER(this, "bg", pf::LayerColor, bg)
    PF_BIND_MEMBER(this, "containerImg", pf::Node, containerImg)
    PF_BIND_MEMBER(this, "imgItem", pf::Sprite, imgItem)
    PF_BIND_MEMBER(this, "mainView", pf::Node, mainView)
    PF_BIND_MEMBER(this, "centerMainView", pf::Node, centerMainView)
    PF_BIND_MEMBER(this, "nbItemConso", pf::LabelTTF, nbItemConso)
    PF_BIND_MEMBER(this, "containerLevel", pf::Node, containerLevel)
    PF_BIND_MEMBER(this, "nameLbl", pf::LabelTTF, nameLbl)
    PF_BIND_MEMBER(this, "descriptionLbl", pf::LabelTTF, descriptionLbl)
    PF_BIND_MEMBER(this, "btKey", pf::ControlButton, btKey)
    PF_BIND_MEMBER(this, "btBuy", pf::ControlButton, btBuy)
    PF_BIND_MEMBER(this, "viewLock", pf::Node, viewLock)
    PF_BIND_MEMBER(this, "requiredLevelLbl", pf::LabelTTF, requiredLevelLbl)
    return false;
}

pf::SEL_ControlHandler ItemsCell::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "buyItemAction", ItemsCell::buyItemAction)
    PF_BIND_CONTROL_SELECTOR(this, "buyWithKeyAction", ItemsCell::buyWithKeyAction)
    PF_BIND_CONTROL_SELECTOR(this, "buyTicket", ItemsCell::buyTicket)
    return nullptr;
}

pf::SEL_MenuHandler ItemsCell::onResolveMenuSelector(pf::Ref*, const std::string&)
{
    return nullptr;
}

void ItemsCell::onEnter()
{
    pf::TableViewCell::onEnter();
    shopui::raiseTouchPriority(btBuy);
    shopui::raiseTouchPriority(btKey);
    if (title) title->setFontName(shopui::kFont);
    // The ticket's parts have no member names and are found by tag: 0 is the title, 1 the
    // description, 2 the buy button and 3 a node shown once the doubler is owned.
    if (x2TicketNode)
        if (auto* ticket = dynamic_cast<pf::ControlButton*>(x2TicketNode->getChildByTag(2)))
            ticket->setTouchPriority(kz::KZPopup::kMenuTouchPriority);
}

void ItemsCell::loadCell()
{
    // Kept because refreshShopItemCell sets the row back to this height on each refresh. Calling
    // loadCell again after the row has been resized would record the wrong height.
    m_designerHeight = getContentSize().height;
    if (btBuy) btBuy->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
    if (btKey) btKey->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
    for (pf::LabelTTF* label : {nameLbl, requiredLevelLbl, title})
        if (label) label->setFontName(shopui::kFont);
    if (x2TicketNode) {
        for (int tag : {0, 1})
            if (auto* label = dynamic_cast<pf::LabelTTF*>(x2TicketNode->getChildByTag(tag)))
                label->setFontName(shopui::kFont);
        if (auto* ticket = dynamic_cast<pf::ControlButton*>(x2TicketNode->getChildByTag(2)))
            ticket->setTitleTTFForState(shopui::kFont, pf::kControlStateNormal);
    }
    // The pips' two pictures, looked up once per row rather than per refresh.
    pf::TextureCache* textures = pf::TextureCache::shared();
    pf::assignRetained(m_pipOk, textures->addImage("img-level-ok.png"));
    pf::assignRetained(m_pipEmpty, textures->addImage("img-level-empty.png"));
}

void ItemsCell::setBackgroundColor(int odd)
{
    // Here 1 gives white and other values turquoise, the reverse of the friend rows.
    if (bg) bg->setColor(odd == 1 ? kWhite : kTurquoise);
}

// Shows the title alone. The item from an earlier use is left in m_item.
void ItemsCell::displayCellWithTitle(const std::string& text)
{
    show(x2TicketNode, false);
    show(shopCellNode, false);
    show(titleNode, true);
    shopui::setText(title, text);
}

// Must be called before displayCell, because the refresh reads both values for the name,
// description and button. The mission is assigned without pf::assignRetained and the destructor
// does not release it, so its owner has to keep it alive while the row uses it. The index counts
// from 0.
void ItemsCell::setMissionData(BimMission* mission, int index)
{
    m_mission = mission;
    m_missionIndex = index;
}

void ItemsCell::displayCell(ItemData* item, bool)
{
    setItem(item);
    refreshCell();
}

void ItemsCell::refreshCell()
{
    // Without an item nothing is touched, so the row keeps whatever it showed before.
    if (!m_item) return;
    if (nameLbl) {
        // The skip-mission item takes its name from the current mission instead of its own title.
        // Index 0 becomes the key SHOP_SKIPMISSION1, and without a mission a fixed text stands in.
        if (m_item->getName() != kSkipMission)
            shopui::setText(nameLbl, m_item->getTitle());
        else if (m_mission)
            shopui::setText(nameLbl,
                            shopui::translate(kz::createWithFormat("SHOP_SKIPMISSION%d", m_missionIndex + 1).c_str()));
        else
            shopui::setText(nameLbl, shopui::translate("SHOP_NOMISSION"));
    }
    // All three looks are hidden first, as a reused row may come from another one; the chosen
    // refresh method then shows its own.
    show(x2TicketNode, false);
    show(shopCellNode, false);
    show(titleNode, false);
    if (m_item->getSection() == 1)
        refreshCoinDoublerIAPCell();
    else
        refreshShopItemCell();
}

// Returns with the whole row hidden if the layout has no ticket node, because refreshCell has
// already switched off the other looks.
void ItemsCell::refreshCoinDoublerIAPCell()
{
    if (!x2TicketNode) return;
    x2TicketNode->setVisible(true);
    shopui::setText(dynamic_cast<pf::LabelTTF*>(x2TicketNode->getChildByTag(0)),
                    shopui::translate("COINDOUBLER_TITLE"));
    shopui::setText(dynamic_cast<pf::LabelTTF*>(x2TicketNode->getChildByTag(1)),
                    shopui::translate("SHOP_COINDOUBLER_DESCRIPTION"));
    auto* pack = dynamic_cast<InAppData*>(
        InAppManager::sharedManager()->getInAppDict()->objectForKey(InAppManager::kCoinDoublerProductId));
    auto* button = dynamic_cast<pf::ControlButton*>(x2TicketNode->getChildByTag(2));
    // The price comes from the in-app product entry; while there is none, three dots take its
    // place.
    shopui::setTitle(button, pack ? " " + pack->getDisplayedPrice() : std::string("..."));
    const bool owned = rules() && rules()->getHasPermanentCoinsDoubler();
    // An owned doubler cannot be bought again: the button ignores touches and fades to 51 of 255,
    // a fifth of full opacity. Both settings are also written in the other case, so a reused row
    // recovers.
    if (button) {
        button->setTouchEnabled(!owned);
        button->setOpacity(owned ? 51 : 255);
    }
    show(x2TicketNode->getChildByTag(3), owned);
}

pf::Node* ItemsCell::pip(int tag) const
{
    return containerLevel ? containerLevel->getChildByTag(tag) : nullptr;
}

// Sets the picture and also makes the pip visible, since an earlier item with fewer states may
// have hidden it.
void ItemsCell::showPip(int tag, bool ok)
{
    auto* sprite = dynamic_cast<pf::Sprite*>(pip(tag));
    if (!sprite) return;
    // A missing image keeps the pip's designer picture.
    if (pf::Texture2D* texture = ok ? m_pipOk : m_pipEmpty) sprite->setTexture(texture);
    sprite->setVisible(true);
}

// Needs m_item to be set. The skip-mission price comes from the manager, not from the item's
// states; for other items it is the next state's price, or 0 when there is no next state.
int ItemsCell::coinPrice() const
{
    if (m_item->getName() == kSkipMission) return ItemsManager::sharedItemsManager()->getSkipMissionPrice();
    ItemState* next = m_item->getNextState();
    return next ? next->getCreditsRequired() : 0;
}

void ItemsCell::refreshShopItemCell()
{
    ItemsManager* items = ItemsManager::sharedItemsManager();
    show(shopCellNode, true);
    // Stored before the picture, pips and buttons below, which all depend on it.
    m_level = items->getCurrentItemState(m_item);
    const std::string& name = m_item->getName();

    if (descriptionLbl) {
        std::string text = m_item->getDescription();
        const char* mushrooms[] = {"mushroom1", "mushroom2", "mushroom3"};
        // The amount put into the text grows by 500 a step: mushroom1 gets 500, mushroom2 1000 and
        // mushroom3 1500.
        for (int i = 0; i < 3; ++i)
            if (name == mushrooms[i]) text = TranslatedFormat::withInt(text, 500 * (i + 1));
        // Replaces the item's own description with the mission's objective and its target number.
        // Without a mission or an objective the text is emptied, so nothing from an earlier
        // mission stays.
        if (name == kSkipMission) {
            BimMissionObjective* objective = m_mission ? m_mission->getObjective() : nullptr;
            text = objective ? TranslatedFormat::withInt(shopui::translate(objective->getType().c_str()),
                                                         objective->getIntObjective())
                             : std::string();
        }
        shopui::setText(descriptionLbl, text);
    }

    if (imgItem) {
        pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
        // The picture follows the level but stops at 4: levels 4 and 5 both ask for the name with
        // "-4.png". If that frame is absent, the name with plain ".png" is tried.
        pf::SpriteFrame* frame =
            frames->spriteFrameByName(kz::createWithFormat("%s-%d.png", name.c_str(), std::min(m_level, 4)));
        if (!frame) frame = frames->spriteFrameByName(name + ".png");
        // A missing frame keeps the picture a reused row had.
        if (frame && !imgItem->isFrameDisplayed(frame)) imgItem->setDisplayFrame(frame);
    }

    // Undoes any size or offset left from an earlier use, before the centring further down reads
    // the height.
    setContentSize(pf::Size(getContentSize().width, m_designerHeight));
    if (mainView) mainView->setPosition(pf::Point(0, 0));

    // The item's highest state; pips above it are hidden, and a non-consumable item that reaches
    // it has nothing left to buy.
    const int max = m_item->getMaxState();
    if (containerLevel) {
        containerLevel->setVisible(false);
        // For this item pip 1 is always lit and level i lights pip i + 1. With a maximum of 3 and
        // level 2, pips 1 to 3 are lit, pip 4 is empty and pips 5 and 6 are hidden.
        if (name == kUber) {
            showPip(1, true);
            containerLevel->setVisible(true);
            for (int i = 1; i <= 5; ++i) {
                if (max < i)
                    show(pip(i + 1), false);
                else
                    showPip(i + 1, m_level >= i);
            }
            for (int i = 1; i <= 5; ++i)
                if (pf::Node* p = pip(i)) p->setPositionX(12.0f * i);
        } else if (!m_item->hasOnlyFirstState()) {
            containerLevel->setVisible(true);
            for (int i = 1; i <= 6; ++i) {
                if (max < i)
                    show(pip(i), false);
                else
                    showPip(i, m_level >= i);
            }
            // Pips are 12 apart in both cases and only the start differs: four pips stand at 14,
            // 26, 38 and 50, while the longer layout runs from 5 to 65.
            if (max == 4) {
                for (int i = 1; i <= 4; ++i)
                    if (pf::Node* p = pip(i)) p->setPositionX(12.0f * i + 2);
            } else {
                for (int i = 1; i <= 6; ++i)
                    if (pf::Node* p = pip(i)) p->setPositionX(12.0f * i - 7);
            }
        }
    }

    ItemState* next = m_item->getNextState();
    // The order of these tests matters. A finished non-consumable item hides both buttons and the
    // lock before its next state is looked at, while a consumable one goes on to the tests below.
    if (!m_item->isConsumable() && max == m_level) {
        show(btBuy, false);
        show(btKey, false);
        show(viewLock, false);
    } else if (next && next->getLevelRequired() > rules()->getLevel()) {
        setIsLock(true);
    } else if (next) {
        // setIsLock(false) shows both buttons, so setIsCredit has to come second to hide the one
        // that does not apply.
        setIsLock(false);
        setIsCredit(m_item->isBuyingWithCredits());
    } else {
        show(btBuy, false);
        show(btKey, false);
        show(viewLock, false);
    }

    // Read after the height was reset above; a height of 80 puts the buttons and the lock at 40.
    const float half = getContentSize().height / 2;
    for (pf::Node* node : {static_cast<pf::Node*>(btBuy), static_cast<pf::Node*>(btKey), viewLock})
        if (node) node->setPositionY(half);
    if (bg) bg->setContentSize(getContentSize());
    if (containerImg)
        for (pf::Node* child : containerImg->getChildren())
            child->setPositionY(containerImg->getContentSize().height / 2);

    if (nbItemConso) {
        // The skip-mission item gets no quantity even if it is consumable. The label is hidden
        // again for uncounted items, as the row may be reused.
        const bool counted = m_item->isConsumable() && name != kSkipMission;
        nbItemConso->setVisible(counted);
        if (counted)
            shopui::setText(nbItemConso, TranslatedFormat::withInt(" " + shopui::translate("SHOP_MUSHROOM_NUMBER"),
                                                                   items->getItemQuantity(m_item)));
    }
}

// Switches the lock and the two buttons as opposites. Unlocking shows both buttons, so it is only
// half of the job and needs setIsCredit after it.
void ItemsCell::setIsLock(bool locked)
{
    m_locked = locked;
    if (locked) {
        ItemState* next = m_item ? m_item->getNextState() : nullptr;
        // If there is no next state the old label text stays, but the lock is shown all the same.
        if (next)
            shopui::setText(requiredLevelLbl,
                            TranslatedFormat::withInt(shopui::translate("LEVEL_REQUIRED"), next->getLevelRequired()));
        show(viewLock, true);
        show(btBuy, false);
        show(btKey, false);
    } else {
        show(viewLock, false);
        show(btBuy, true);
        show(btKey, true);
    }
}

// Only hides the button of the other currency and sets the price on the remaining one; it relies
// on setIsLock(false) having shown that one. It also needs m_item to be set when coins is true.
void ItemsCell::setIsCredit(bool coins)
{
    ItemState* next = m_item ? m_item->getNextState() : nullptr;
    if (coins) {
        show(btKey, false);
        // Skipping needs a mission to skip. Without one this hides the coin button too, and the
        // row offers no purchase.
        if (m_item->getName() == kSkipMission && !m_mission) {
            show(btBuy, false);
            return;
        }
        shopui::setTitle(btBuy, price(coinPrice()));
    } else {
        show(btBuy, false);
        shopui::setTitle(btKey, price(next ? next->getBonesRequired() : 0));
    }
}

void ItemsCell::buyItemAction(pf::Ref*, pf::ControlEvent)
{
    if (!m_item) return;
    retain(); // the reload below may recycle this row
    BSoundManager::sharedSoundManager()->onClick();
    // Worked out again at the press instead of being read from the button's title. A balance equal
    // to the cost is enough: 500 coins buy an item priced at 500.
    const int cost = coinPrice();
    if (rules()->getCoinCount() < cost) {
        // Too few coins: the delegate is asked for a coin pack and is told which item the player
        // wanted.
        if (m_delegate) m_delegate->buyCreditsPack(m_item, kCreditsShopTypeCoins);
    } else {
        m_item->setPurchaseSource("shop");
        // The manager charges and counts; the file is written here, once.
        if (ItemsManager::sharedItemsManager()->buyItem(m_item, kCreditsShopTypeCoins,
                                                        m_item->getName() == kSkipMission ? m_mission : nullptr))
            rules()->save();
        // Runs whether or not buyItem succeeded, so the row shows the item's state after the
        // attempt.
        refreshCell();
    }
    // The reload also follows the branch that asked for a pack. It stays between retain and
    // release, and nothing may use the row after the release.
    if (m_delegate) m_delegate->reloaddatatable();
    release();
}

// The same steps as buyItemAction, with bones as the currency and the cost taken from the next
// state. No mission is passed on, so this path does not serve the skip-mission item.
void ItemsCell::buyWithKeyAction(pf::Ref*, pf::ControlEvent)
{
    if (!m_item) return;
    // Keeps the row alive through the reload at the end; the early return above comes before it,
    // so retain and release stay paired.
    retain();
    BSoundManager::sharedSoundManager()->onClick();
    ItemState* next = m_item->getNextState();
    const int cost = next ? next->getBonesRequired() : 0;
    if (rules()->getBoneCount() < cost) {
        if (m_delegate) m_delegate->buyCreditsPack(m_item, kCreditsShopTypeBones);
    } else {
        m_item->setPurchaseSource("shop");
        if (ItemsManager::sharedItemsManager()->buyItem(m_item, kCreditsShopTypeBones, nullptr)) rules()->save();
        refreshCell();
    }
    if (m_delegate) m_delegate->reloaddatatable();
    release();
}

// The doubler is bought through the billing manager, not with coins or bones, so there is no
// balance to check and no save here.
void ItemsCell::buyTicket(pf::Ref*, pf::ControlEvent)
{
    BSoundManager::sharedSoundManager()->onClick();
    kz::KZBillingProduct* product =
        kz::KZBillingManager::sharedManager()->getProductById(InAppManager::kCoinDoublerProductId);
    auto* pack = dynamic_cast<InAppData*>(
        InAppManager::sharedManager()->getInAppDict()->objectForKey(InAppManager::kCoinDoublerProductId));
    // Both records are needed: the billing product to purchase, and the in-app entry to note that
    // the purchase came from the shop. If either is absent, the press has made its click sound and
    // nothing more happens.
    if (!product || !pack) return;
    // Set before the purchase starts, so the source is already in place when the billing manager
    // takes over.
    pack->setPurchaseSource("shop");
    kz::KZBillingManager::sharedManager()->purchase(product);
}
