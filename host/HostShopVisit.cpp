#include "HostShopVisit.h"

#include "HostHomeTour.h"
#include "HostScreens.h"

#include "BGameManager.h"
#include "ItemData.h"
#include "ItemState.h"
#include "ItemsManager.h"
#include "KZPopup.h"
#include "Scenes/Cells/ItemsCell.h"
#include "Scenes/HomeScene/HomeLayer.h"
#include "Scenes/Menu/MenuNode.h"
#include "Scenes/ShopScene/ItemsShopLayer.h"
#include "Scenes/SuitShopScene/SuitShopLayer.h"
#include "Suit.h"

#include "pf/lists/TableView.h"
#include "pf/nodes/Control.h"
#include "pf/nodes/MenuItem.h"

#include <algorithm>

namespace {

const char* const kSkipMission = "skipmission";
// Enough scrolls to see every row of the sample catalogue.
constexpr int kMaxScrolls = 8;
constexpr double kArrowSettle = 0.5;

int coins()
{
    BGameManager* rules = BGameManager::sharedBManager();
    return rules ? rules->getCoinCount() : 0;
}

int bones()
{
    BGameManager* rules = BGameManager::sharedBManager();
    return rules ? rules->getBoneCount() : 0;
}

void collectCells(pf::Node* node, std::vector<ItemsCell*>& out)
{
    if (!node || !node->isVisible()) return;
    if (auto* cell = dynamic_cast<ItemsCell*>(node)) out.push_back(cell);
    for (pf::Node* child : node->getChildren())
        collectCells(child, out);
}

// Inside the list's window: outside it the finger would land on something else.
bool inView(pf::TableView* table, pf::Node* node)
{
    if (!table) return true;
    const pf::Size view = table->getViewSize();
    const pf::Point low = table->convertToWorldSpace(pf::Point(0, 0));
    const pf::Point high = table->convertToWorldSpace(pf::Point(view.width, view.height));
    const pf::Size size = node->getContentSize();
    const pf::Point centre = node->convertToWorldSpace(pf::Point(size.width / 2, size.height / 2));
    return centre.x >= std::min(low.x, high.x) && centre.x <= std::max(low.x, high.x) &&
           centre.y >= std::min(low.y, high.y) && centre.y <= std::max(low.y, high.y);
}

bool settle(HostHomeTour& tour, double seconds)
{
    return tour.stepUntil([] { return false; }, seconds) || !tour.failed();
}

} // namespace

bool HostShopVisit::visit(HostHomeTour& tour)
{
    if (!m_visited) {
        m_coinsBefore = coins();
        m_bonesBefore = bones();
        m_visited = true;
    }
    const bool ok = itemsShop(tour) && costumeShop(tour);
    m_coinsAfter = coins();
    m_bonesAfter = bones();
    return ok;
}

bool HostShopVisit::itemsShop(HostHomeTour& tour)
{
    HomeLayer* home = HostScreens::findNode<HomeLayer>(HostScreens::runningScene());
    auto* bar = home ? HostScreens::findNode<MenuNode>(home) : nullptr;
    pf::Node* opener = bar ? HostScreens::findMenuItem(bar, bar, "displayItemShop") : nullptr;
    if (!opener) {
        tour.noteVisit("items shop (no button)");
        return !tour.failed();
    }
    bool inside = false;
    const bool closed = tour.visit(opener, [this, &tour, &inside](kz::KZPopup* popup) {
        inside = true;
        if (auto* shop = dynamic_cast<ItemsShopLayer*>(popup)) inItemsShop(tour, shop);
    });
    if (tour.failed()) return false;
    if (!inside)
        tour.noteVisit("items shop (did not open)");
    else if (!closed)
        m_notes.push_back("the items shop did not close");
    return true;
}

bool HostShopVisit::inItemsShop(HostHomeTour& tour, ItemsShopLayer* shop)
{
    pf::TableView* table = shop->getTableView();
    for (int scrolls = 0; scrolls <= kMaxScrolls; ++scrolls) {
        std::vector<ItemsCell*> cells;
        collectCells(shop, cells);
        for (ItemsCell* cell : cells) {
            ItemData* item = cell->getItem();
            ItemState* next = item ? item->getNextState() : nullptr;
            if (!next) continue;
            pf::Control* coinButton = HostScreens::findControl(cell, cell, "buyItemAction");
            pf::Control* boneButton = HostScreens::findControl(cell, cell, "buyWithKeyAction");
            Purchase purchase;
            purchase.what = item->getName();
            pf::Control* button = nullptr;
            if (coinButton && inView(table, coinButton)) {
                purchase.currency = "coins";
                purchase.price = item->getName() == kSkipMission
                                     ? ItemsManager::sharedItemsManager()->getSkipMissionPrice()
                                     : next->getCreditsRequired();
                if (purchase.price <= coins()) button = coinButton;
            } else if (boneButton && inView(table, boneButton)) {
                purchase.currency = "bones";
                purchase.price = next->getBonesRequired();
                if (purchase.price <= bones()) button = boneButton;
            }
            if (!button) continue;
            const int balance = purchase.currency == "coins" ? coins() : bones();
            if (!tour.tap(button)) continue;
            if (!settle(tour, HostHomeTour::kSettle)) return false;
            const int now = purchase.currency == "coins" ? coins() : bones();
            if (balance - now != purchase.price) {
                m_notes.push_back("the " + purchase.what + " row's buy button charged " +
                                  std::to_string(balance - now) + " of " + std::to_string(purchase.price));
                return true;
            }
            m_purchases.push_back(purchase);
            return true;
        }
        if (!table) break;
        // The next rows: the finger pushes the list up.
        const pf::Size view = table->getViewSize();
        HostScreens::drag(table->convertToWorldSpace(pf::Point(view.width / 2, view.height * 0.25f)),
                          table->convertToWorldSpace(pf::Point(view.width / 2, view.height * 0.75f)));
        if (!settle(tour, HostHomeTour::kSettle)) return false;
    }
    m_notes.push_back("no item the player can pay for");
    return true;
}

bool HostShopVisit::costumeShop(HostHomeTour& tour)
{
    HomeLayer* home = HostScreens::findNode<HomeLayer>(HostScreens::runningScene());
    pf::Node* dogHouse = home ? HostScreens::findMenuItem(home, menu_selector(HomeLayer::onOpenSuitShop)) : nullptr;
    if (!dogHouse) {
        m_notes.push_back("no dog house on home");
        return !tour.failed();
    }
    bool inside = false;
    const bool closed = tour.visit(dogHouse, [this, &tour, &inside](kz::KZPopup* popup) {
        inside = true;
        if (auto* shop = dynamic_cast<SuitShopLayer*>(popup)) inCostumeShop(tour, shop);
    });
    if (tour.failed()) return false;
    if (!inside)
        tour.noteVisit("costume shop (did not open)");
    else if (!closed)
        m_notes.push_back("the costume shop did not close");
    return true;
}

bool HostShopVisit::inCostumeShop(HostHomeTour& tour, SuitShopLayer* shop)
{
    // Back to the first costume, then along the carousel with the arrows.
    const int count = static_cast<int>(shop->getSuits().size());
    for (int moves = 0; moves < count; ++moves) {
        pf::Control* left = HostScreens::findControl(shop, shop, "onScrollLeft");
        if (!left || !tour.tap(left)) break;
        if (!settle(tour, kArrowSettle)) return false;
    }
    for (int moves = 0; moves <= count; ++moves) {
        Suit* suit = shop->getCurrentSuit();
        ItemState* state = suit ? suit->getCurrentState() : nullptr;
        pf::Control* buy = HostScreens::findControl(shop, shop, "onBuy");
        // Only a costume on sale: the panel's button then is its price.
        if (suit && state && buy && !suit->getIsBought() && !suit->getIsLock()) {
            Purchase purchase;
            purchase.what = suit->getName();
            const bool withCoins = suit->isBuyingWithCredits();
            purchase.currency = withCoins ? "coins" : "bones";
            purchase.price = withCoins ? state->getCreditsRequired() : state->getBonesRequired();
            const int balance = withCoins ? coins() : bones();
            if (purchase.price > 0 && purchase.price <= balance && tour.tap(buy)) {
                if (!settle(tour, HostHomeTour::kSettle)) return false;
                const int charged = balance - (withCoins ? coins() : bones());
                if (!suit->getIsBought() || charged != purchase.price) {
                    m_notes.push_back("the " + purchase.what + " price button charged " + std::to_string(charged) +
                                      " of " + std::to_string(purchase.price));
                    return true;
                }
                m_purchases.push_back(purchase);
                pf::Control* equip = HostScreens::findControl(shop, shop, "onEquip");
                if (!equip || !tour.tap(equip)) {
                    m_notes.push_back("no equip button for " + purchase.what);
                    return true;
                }
                if (!settle(tour, HostHomeTour::kSettle)) return false;
                BGameManager* rules = BGameManager::sharedBManager();
                if (rules && rules->getCurrentSuit() == suit->getSuitIdentifier())
                    ++m_worn;
                else
                    m_notes.push_back("the equip button did not dress Bim in " + purchase.what);
                return true;
            }
        }
        pf::Control* right = HostScreens::findControl(shop, shop, "onScrollRight");
        if (!right || !tour.tap(right)) break;
        if (!settle(tour, kArrowSettle)) return false;
    }
    m_notes.push_back("no costume the player can pay for");
    return true;
}

void HostShopVisit::summary(std::ostream& out) const
{
    out << "shop purchases: ";
    if (m_purchases.empty()) out << "none";
    for (std::size_t i = 0; i < m_purchases.size(); ++i)
        out << (i ? ", " : "") << m_purchases[i].what << " for " << m_purchases[i].price << ' '
            << m_purchases[i].currency;
    if (m_worn) out << "; worn " << m_worn;
    for (const std::string& note : m_notes)
        out << "; " << note;
    out << '\n';
    if (m_visited)
        out << "shop balances: coins " << m_coinsBefore << " -> " << m_coinsAfter << ", bones " << m_bonesBefore
            << " -> " << m_bonesAfter << '\n';
}
