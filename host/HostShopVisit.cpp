/*
 * Visits the shops reached from home by tapping as a player would, tries a purchase in each and
 * checks that the balance moved by the price or credit shown. visit() runs the store, the items
 * shop and the costume shop in that order; each goes through openShop(), which hands the opened
 * popup to the matching in...Shop() method. A false return means the session can't go on, while a
 * shop that behaves unexpectedly leaves a line in m_notes and the visit continues. Rows and
 * buttons are looked up again after the lists move, and summary() prints what was gathered.
 */
#include "HostShopVisit.h"

#include "HostHomeTour.h"
#include "HostJavaSide.h"
#include "HostScreens.h"

#include "App/BGameManager.h"
#include "Economy/CreditsShopType.h"
#include "Economy/InAppData.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "KZPopup.h"
#include "Scenes/Cells/CreditsCell.h"
#include "Scenes/Cells/ItemsCell.h"
#include "Scenes/CreditsShopScene/CreditsShopLayer.h"
#include "Scenes/HomeScene/HomeLayer.h"
#include "Scenes/Menu/MenuNode.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "Scenes/ShopScene/ItemsShopLayer.h"
#include "Scenes/SuitShopScene/SuitShopLayer.h"
#include "Economy/Suit.h"
#include "Views/InAppButton/InAppButton.h"

#include "pf/lists/TableView.h"
#include "pf/nodes/Control.h"
#include "pf/nodes/MenuItem.h"

#include <memory>

namespace {

// This item is priced by the items manager and not by its next state, so the buying loop asks
// there, and the search for a row too dear to pay passes it over.
const char* const kSkipMission = "skipmission";
// A drag moves a list by about a row: enough drags to see every row of the
// sample catalogue's packs and items.
constexpr int kMaxScrolls = 8;
// The loops run while scrolls <= this, so 24 allows 25 looks at the rows.
constexpr int kListScrolls = 24;
// Seconds for the carousel to come to rest after an arrow; without them the next look could meet
// the costume that is on its way out.
constexpr double kArrowSettle = 0.5;
// The store's answer and the consume after it take a few frames.
constexpr double kStoreLimit = 3.0;
// The success popup closes itself after 5 s.
constexpr double kSuccessLimit = 7.0;
// A refused pack is asked for again: refused twice and credited the third time is a success,
// refused three times ends the store part with no purchase.
constexpr int kStoreAttempts = 3;

int coins()
{
    BGameManager* rules = BGameManager::sharedBManager();
    // Without a manager the balance reads 0, so the before and after readings still compare and no
    // caller needs its own null check for them.
    return rules ? rules->getCoinCount() : 0;
}

int bones()
{
    BGameManager* rules = BGameManager::sharedBManager();
    return rules ? rules->getBoneCount() : 0;
}

int balance(int currency)
{
    // Any type other than bones counts as coins, here and in currencyName(), so the amount and its
    // label agree.
    return currency == kCreditsShopTypeBones ? bones() : coins();
}

const char* currencyName(int currency)
{
    return currency == kCreditsShopTypeBones ? "bones" : "coins";
}

// The balance of a purchase's currency, "coins" or "bones".
int held(const std::string& currency)
{
    // The default is the other way round from balance(): any text but "coins" reads bones.
    // Purchase::currency has to be set before this is asked.
    return currency == "coins" ? coins() : bones();
}

// The menu item bound to `selector` inside the first Holder on home.
template <class Holder> pf::Node* homeMenuItem(const char* selector)
{
    // The holder is both where the search starts and the target the selector must be bound to.
    // Home gone, no holder and no such item all give null, which openShop() reports as a missing
    // button.
    HomeLayer* home = HostScreens::homeLayer();
    auto* holder = home ? HostScreens::findNode<Holder>(home) : nullptr;
    return holder ? HostScreens::findMenuItem(holder, holder, selector) : nullptr;
}

template <class Cell> void collectCells(pf::Node* node, std::vector<Cell*>& out)
{
    // A hidden node cuts off everything below it, so a cell inside a hidden parent is not
    // collected even if its own flag says visible. Cells are appended, parents before children:
    // callers pass an empty vector.
    if (!node || !node->isVisible()) return;
    if (auto* cell = dynamic_cast<Cell*>(node)) out.push_back(cell);
    for (pf::Node* child : node->getChildren())
        collectCells(child, out);
}

InAppSuccessPopup* successPopup()
{
    // The first success popup in the list decides. One that is listed but no longer running counts
    // as absent, so a popup already gone is not waited for.
    for (kz::KZPopup* popup : HostScreens::popups())
        if (auto* success = dynamic_cast<InAppSuccessPopup*>(popup)) return success->isRunning() ? success : nullptr;
    return nullptr;
}

std::string wornName()
{
    BGameManager* rules = BGameManager::sharedBManager();
    const std::string name = rules ? Suit::getNameByIdentifier(rules->getCurrentSuit()) : std::string();
    return name.empty() ? "none" : name;
}

} // namespace

// The seed drives both draws of the visit, the bones pack to buy and whether to accept the
// nearest-pack offer, so the same seed over the same screens chooses the same way.
HostShopVisit::HostShopVisit(const HostJavaSide& javaSide, unsigned int seed) : m_javaSide(javaSide), m_choices(seed) {}

bool HostShopVisit::visit(HostHomeTour& tour)
{
    // The starting values are taken on the first visit only, while the closing ones below are
    // overwritten each time: after two visits the summary spans from before the first to after the
    // second.
    if (!m_visited) {
        m_coinsBefore = coins();
        m_bonesBefore = bones();
        m_wornAtStart = wornName();
        m_visited = true;
    }
    // The store first: a bones pack leaves the coin prices the items shop
    // tries next as far out of reach as they were. A level-up on the way
    // (a mission skipped) takes home away: the visit ends there.
    const bool ok = creditsShop(tour) && (HostHomeTour::leftHome() || itemsShop(tour)) &&
                    (HostHomeTour::leftHome() || costumeShop(tour));
    // Read even when a shop failed, so the summary still shows how far the balances had moved by
    // then.
    m_coinsAfter = coins();
    m_bonesAfter = bones();
    m_wornNow = wornName();
    return ok;
}

// False means either that there is no list left to drag or that the session failed while settling;
// callers ask tour.failed() to tell the two apart. Table and cell pointers from before the drag
// should not be used after it.
bool HostShopVisit::scrollDown(HostHomeTour& tour, pf::TableView* table)
{
    // A finger drags only what is on screen: a level-up may have taken it.
    if (!table || !table->isRunning()) return false;
    HostScreens::scrollList(table);
    return tour.settle();
}

bool HostShopVisit::creditsShop(HostHomeTour& tour)
{
    pf::Node* opener = homeMenuItem<InAppButton>("displayCreditsShop");
    // What inCreditsShop() returns is dropped in the callback. A failure inside still gets out,
    // because openShop() asks tour.failed() once the visit is over.
    return openShop(tour, opener, "credits shop", [this, &tour](kz::KZPopup* popup) {
        if (auto* shop = dynamic_cast<CreditsShopLayer*>(popup)) inCreditsShop(tour, shop);
    });
}

// A missing button, a shop that did not open and one that did not close are all recorded and still
// return true, so the next shop gets its turn. Only a failed tour returns false.
bool HostShopVisit::openShop(HostHomeTour& tour, pf::Node* opener, const std::string& name,
                             const std::function<void(kz::KZPopup*)>& inside)
{
    if (!opener) {
        tour.noteVisit(name + " (no button)");
        return !tour.failed();
    }
    bool opened = false;
    // The callback writes to locals of this call, so it must run before visit() returns. Closing
    // the popup is left to the tour, not to `inside`.
    const bool closed = tour.visit(opener, [&opened, &inside](kz::KZPopup* popup) {
        opened = true;
        inside(popup);
    });
    // Asked first, since a failed tour can also leave `opened` false and would then be recorded as
    // a shop that did not open.
    if (tour.failed()) return false;
    if (!opened)
        tour.noteVisit(name + " (did not open)");
    else if (!closed)
        m_notes.push_back("the " + name + " did not close");
    return true;
}

// True means the session can go on, not that the pack was bought: `credited` says that, and only
// when the balance rose by exactly the pack's value. A caller tells a refusal from the other
// outcomes by the store's counters.
bool HostShopVisit::buyPack(HostHomeTour& tour, pf::Node* button, InAppData* pack, bool& credited)
{
    credited = false;
    const int currency = pack->getType();
    const int before = balance(currency);
    const HostJavaSide::Store asked = m_javaSide.getStore();
    // The counters are running totals, so a refusal is a change in their sum: 1 failed and 0
    // cancelled before, 1 and 1 after, is 2 against 1. The sum is kept as a number from before the
    // tap.
    const int refusedBefore = asked.failed + asked.cancelled;
    if (!tour.tap(button)) {
        m_notes.push_back("the " + pack->getProductId() + " buy button cannot be touched");
        return true;
    }
    // Ends at the first credit or refusal. The result is not needed: after a time-out the gain is
    // still 0, and a 500 pack is noted below as "credited 0 of 500".
    tour.stepUntil(
        [this, currency, before, refusedBefore] {
            const HostJavaSide::Store& now = m_javaSide.getStore();
            return balance(currency) != before || now.failed + now.cancelled != refusedBefore;
        },
        kStoreLimit);
    if (tour.failed()) return false;
    // A moment more: a second credit would show now.
    if (!tour.settle()) return false;
    // Measured after the settling, not when the wait ended, so a 500 pack credited twice shows as
    // 1000 and fails the comparison with its value.
    const int gained = balance(currency) - before;
    const HostJavaSide::Store& now = m_javaSide.getStore();
    // Refusals come before the amount check: a proper refusal gains 0, which would otherwise be
    // noted as a wrong credit.
    if (now.failed + now.cancelled != refusedBefore) {
        if (gained != 0)
            m_notes.push_back("a refused purchase of " + pack->getProductId() + " credited " + std::to_string(gained) +
                              ' ' + currencyName(currency));
        return true;
    }
    if (gained != pack->getValue()) {
        m_notes.push_back(pack->getProductId() + " credited " + std::to_string(gained) + " of " +
                          std::to_string(pack->getValue()) + ' ' + currencyName(currency));
        return true;
    }
    credited = true;
    m_storePurchases.push_back(
        {pack->getProductId(), m_javaSide.priceOf(pack->getProductId()), gained, currencyName(currency)});
    return true;
}

bool HostShopVisit::inCreditsShop(HostHomeTour& tour, CreditsShopLayer* shop)
{
    std::vector<CreditsCell*> offered;
    // Drags until a look finds at least one bones pack that can be touched, then stops. The draw
    // below is therefore among the packs in view at that moment, not the whole catalogue.
    for (int scrolls = 0; scrolls <= kMaxScrolls && offered.empty(); ++scrolls) {
        // The list and its rows are found again after every drag.
        pf::TableView* table = shop->getTableView();
        std::vector<CreditsCell*> cells;
        collectCells(shop, cells);
        for (CreditsCell* cell : cells) {
            InAppData* pack = cell->getCredit();
            pf::Control* buy = HostScreens::findControl(cell, cell, "buy");
            if (pack && pack->getType() == kCreditsShopTypeBones && buy && HostScreens::inListWindow(table, buy))
                offered.push_back(cell);
        }
        if (offered.empty() && (!table || !scrollDown(tour, table))) break;
    }
    // A shop that is off the screen says nothing about its packs, so no note is made.
    if (!shop->isRunning()) return !tour.failed();
    if (offered.empty()) {
        m_notes.push_back("no bones pack in the credits shop");
        return !tour.failed();
    }
    // The pack is held through the store's answers; its row is found again
    // before each attempt, as the list may have redrawn it.
    InAppData* pack =
        offered[std::uniform_int_distribution<std::size_t>(0, offered.size() - 1)(m_choices)]->getCredit();
    // Releases the pack on every way out of the method. It has to be paired with the retain() that
    // follows: one without the other would unbalance the count.
    const std::unique_ptr<pf::Ref, void (*)(pf::Ref*)> keep(pack, [](pf::Ref* ref) { ref->release(); });
    pack->retain();
    // Read before any attempt, so it describes the state ahead of the credit. When it holds, a
    // success popup is expected after the purchase and its absence is noted.
    const bool firstCredit = !BGameManager::sharedBManager()->getPopupCoinsDoublerHasDisplayed();
    bool credited = false;
    for (int attempt = 0; attempt < kStoreAttempts && !credited; ++attempt) {
        CreditsCell* cell = nullptr;
        std::vector<CreditsCell*> cells;
        collectCells(shop, cells);
        // Rows are matched by the pack's address, which is reliable because the pack is retained:
        // no other object can take that address meanwhile.
        for (CreditsCell* each : cells)
            if (each->getCredit() == pack) cell = each;
        pf::Control* buy = cell ? HostScreens::findControl(cell, cell, "buy") : nullptr;
        // A copy from before the attempt, needed to see afterwards whether this attempt was the
        // one refused.
        const HostJavaSide::Store before = m_javaSide.getStore();
        if (!buy || !buyPack(tour, buy, pack, credited)) return !tour.failed();
        if (credited) break;
        const HostJavaSide::Store& after = m_javaSide.getStore();
        // Neither credited nor refused: the button could not be touched, the amount was wrong or
        // no answer came. buyPack() has noted it, and only a refusal is worth another attempt.
        if (after.failed + after.cancelled == before.failed + before.cancelled) return true;
        // Refused: nothing credited, no success popup, the shop as it was.
        if (successPopup()) m_notes.push_back("a success popup after a refused purchase");
        if (!shop->isRunning() || !shop->isVisible()) {
            m_notes.push_back("the credits shop left after a refused purchase");
            return true;
        }
    }
    if (!credited) return true;
    const int currency = pack->getType();
    // The balance just after the verified credit, compared again at the end: 700 here and 1200
    // after the success popup would mean a second credit of 500.
    const int credit = balance(currency);
    if (firstCredit) {
        InAppSuccessPopup* success = successPopup();
        if (!success) {
            m_notes.push_back("no success popup on the first credited store purchase");
        } else {
            bool stayed = false;
            if (!waitOutSuccess(tour, success, stayed)) return false;
            if (stayed) m_notes.push_back("the success popup did not close itself");
            if (!shop->isVisible()) m_notes.push_back("the credits shop did not show again after the success popup");
        }
    }
    // Credited once, whoever else heard of the purchase.
    if (balance(currency) != credit)
        m_notes.push_back("the balance moved again after the credit: " + std::to_string(credit) + " -> " +
                          std::to_string(balance(currency)));
    return !tour.failed();
}

// The return value speaks for the session alone; whether the popup outlived its limit comes back
// in `stayed`, and the caller decides if that deserves a note.
bool HostShopVisit::waitOutSuccess(HostHomeTour& tour, InAppSuccessPopup* success, bool& stayed)
{
    m_popupsSeen.push_back("purchase success");
    tour.noteVisit("purchase success");
    // The popup may leave the scene during the wait, and without this reference the condition and
    // the reading after it could touch a freed object. Hence `stayed` is set before the release.
    success->retain();
    tour.stepUntil([success] { return !success->isRunning(); }, kSuccessLimit);
    stayed = success->isRunning();
    success->release();
    return !tour.failed();
}

bool HostShopVisit::itemsShop(HostHomeTour& tour)
{
    pf::Node* opener = homeMenuItem<MenuNode>("displayItemShop");
    return openShop(tour, opener, "items shop", [this, &tour](kz::KZPopup* popup) {
        if (auto* shop = dynamic_cast<ItemsShopLayer*>(popup)) inItemsShop(tour, shop);
    });
}

// Buys one thing at most: the first row in view that the player can pay for. With that done, or
// with nothing affordable found, it goes on to a row that is too dear.
bool HostShopVisit::inItemsShop(HostHomeTour& tour, ItemsShopLayer* shop)
{
    for (int scrolls = 0; scrolls <= kListScrolls; ++scrolls) {
        pf::TableView* table = shop->getTableView();
        std::vector<ItemsCell*> cells;
        collectCells(shop, cells);
        for (ItemsCell* cell : cells) {
            ItemData* item = cell->getItem();
            ItemState* next = item ? item->getNextState() : nullptr;
            // Rows without a next state are passed over here; offerNearestPack() falls back to
            // their first state instead.
            if (!next) continue;
            pf::Control* coinButton = HostScreens::findControl(cell, cell, "buyItemAction");
            pf::Control* boneButton = HostScreens::findControl(cell, cell, "buyWithKeyAction");
            Purchase purchase;
            purchase.what = item->getName();
            pf::Control* button = nullptr;
            // A coin button in view settles the currency. A row at 500 coins or 10 bones is passed
            // over by a player with 300 coins and 20 bones, as the bones button is then not
            // considered.
            if (coinButton && HostScreens::inListWindow(table, coinButton)) {
                purchase.currency = "coins";
                purchase.price = item->getName() == kSkipMission
                                     ? ItemsManager::sharedItemsManager()->getSkipMissionPrice()
                                     : next->getCreditsRequired();
                if (purchase.price <= coins()) button = coinButton;
            } else if (boneButton && HostScreens::inListWindow(table, boneButton)) {
                purchase.currency = "bones";
                purchase.price = next->getBonesRequired();
                if (purchase.price <= bones()) button = boneButton;
            }
            if (!button) continue;
            const int before = held(purchase.currency);
            if (!tour.tap(button)) continue;
            if (!tour.settle()) return false;
            // The price was read before the tap and the charge comes from the balance: 1200 coins
            // down to 700 is 500, which must equal the price or the row is noted and the shop
            // left.
            const int charged = before - held(purchase.currency);
            if (charged != purchase.price) {
                m_notes.push_back("the " + purchase.what + " row's buy button charged " + std::to_string(charged) +
                                  " of " + std::to_string(purchase.price));
                return true;
            }
            m_purchases.push_back(purchase);
            // A skipped mission may level the player up: its event then
            // takes the scene, and the shop with it.
            if (!shop->isRunning()) return true;
            return offerNearestPack(tour, shop);
        }
        if (!table) break;
        if (!scrollDown(tour, table)) return !tour.failed();
    }
    m_notes.push_back("no item the player can pay for");
    return offerNearestPack(tour, shop);
}

bool HostShopVisit::offerNearestPack(HostHomeTour& tour, ItemsShopLayer* shop)
{
    // Starts where the list stands after the purchase, or after the search that found none, and
    // only drags down: rows already scrolled past are not looked at again.
    for (int scrolls = 0; scrolls <= kListScrolls; ++scrolls) {
        pf::TableView* table = shop->getTableView();
        std::vector<ItemsCell*> cells;
        collectCells(shop, cells);
        for (ItemsCell* cell : cells) {
            ItemData* item = cell->getItem();
            // A consumable has no next level: its price is its first one's.
            ItemState* next = item ? item->getNextState() : nullptr;
            if (!next && item) next = item->getState(0);
            if (!next || item->getName() == kSkipMission) continue;
            pf::Control* coinButton = HostScreens::findControl(cell, cell, "buyItemAction");
            pf::Control* boneButton = HostScreens::findControl(cell, cell, "buyWithKeyAction");
            pf::Control* button = nullptr;
            // Unlike when buying, the price is part of the choice of button. At 500 coins or 10
            // bones, a player with 600 coins and 4 bones gets the bones button, the one out of
            // reach.
            if (coinButton && HostScreens::inListWindow(table, coinButton) && next->getCreditsRequired() > coins())
                button = coinButton;
            else if (boneButton && HostScreens::inListWindow(table, boneButton) && next->getBonesRequired() > bones())
                button = boneButton;
            if (!button) continue;
            // The popups already open, the shop among them, so that the wait can tell the new one
            // from these.
            const std::vector<kz::KZPopup*> before = HostScreens::popups();
            if (!tour.tap(button)) continue;
            kz::KZPopup* opened = tour.waitForPopup(before);
            if (tour.failed()) return false;
            // The cast gives null both when nothing opened and when another kind of popup did, so
            // one note covers both.
            if (!dynamic_cast<CreditsPushPopup*>(opened)) {
                m_notes.push_back("the " + item->getName() + " row the player cannot pay opened no nearest-pack popup");
                return true;
            }
            return nearestPackPopup(tour, shop);
        }
        if (!table || !scrollDown(tour, table)) break;
    }
    if (!shop->isRunning()) return !tour.failed();
    m_notes.push_back("no item the player cannot pay for");
    return !tour.failed();
}

bool HostShopVisit::nearestPackPopup(HostHomeTour& tour, ItemsShopLayer* shop)
{
    CreditsPushPopup* popup = nullptr;
    for (kz::KZPopup* each : HostScreens::popups())
        if (auto* offer = dynamic_cast<CreditsPushPopup*>(each)) popup = offer;
    if (!popup) return !tour.failed();
    tour.noteVisit("credits offer");
    if (shop->isVisible()) m_notes.push_back("the items shop stayed in view under the nearest-pack popup");
    // Held because a purchase makes the popup close while it is still asked about below. Both ways
    // out from here must release it.
    popup->retain();
    // As drawn: buy the pack offered, or say no.
    const bool buy = std::uniform_int_distribution<int>(0, 1)(m_choices) == 1;
    pf::Control* buyButton = HostScreens::findControl(popup, popup, "buyPackAction");
    InAppData* pack = popup->getPack();
    bool credited = false;
    // Only a failed session leaves here. Declined, refused or wrongly credited, the offer stays
    // uncredited and is closed with its button below.
    if (buy && buyButton && pack && !buyPack(tour, buyButton, pack, credited)) {
        popup->release();
        return false;
    }
    // Bought, the shop closes the popup itself; else its close button.
    if (credited) tour.stepUntil([popup] { return !popup->isRunning(); }, HostHomeTour::kOpenLimit);
    // `credited` can be true only after buyPack() ran, which needs a pack, so reading the pack's
    // name in that case is sound.
    m_popupsSeen.push_back(std::string("credits offer (") + (credited ? "bought " + pack->getProductId() : "closed") +
                           ")");
    if (popup->isRunning() && !tour.close(popup)) m_notes.push_back("the nearest-pack popup did not close");
    popup->release();
    if (tour.failed()) return false;
    bool stayed = false;
    // The popup is optional here, so finding none is no fault. If one is up it must be waited out
    // first, or the check that the items shop shows again would come too early.
    if (InAppSuccessPopup* success = successPopup(); success && !waitOutSuccess(tour, success, stayed)) return false;
    if (!tour.settle()) return false;
    if (!shop->isVisible() || !shop->isRunning()) m_notes.push_back("the items shop did not show again");
    return true;
}

bool HostShopVisit::costumeShop(HostHomeTour& tour)
{
    HomeLayer* home = HostScreens::homeLayer();
    // Looked up by the handler itself anywhere under home, not by a selector name inside a holder
    // as for the other shops.
    pf::Node* dogHouse = home ? HostScreens::findMenuItem(home, menu_selector(HomeLayer::onOpenSuitShop)) : nullptr;
    if (!dogHouse) {
        m_notes.push_back("no dog house on home");
        return !tour.failed();
    }
    return openShop(tour, dogHouse, "costume shop", [this, &tour](kz::KZPopup* popup) {
        if (auto* shop = dynamic_cast<SuitShopLayer*>(popup)) inCostumeShop(tour, shop);
    });
}

bool HostShopVisit::inCostumeShop(HostHomeTour& tour, SuitShopLayer* shop)
{
    // Back to the first costume, then along the carousel with the arrows.
    const int count = static_cast<int>(shop->getSuits().size());
    // As many taps as there are costumes reach the first one from any position: with 5, the last
    // needs 4. An arrow that is missing or can't be touched ends the walk sooner.
    for (int moves = 0; moves < count; ++moves) {
        pf::Control* left = HostScreens::findControl(shop, shop, "onScrollLeft");
        if (!left || !tour.tap(left)) break;
        if (!tour.settle(kArrowSettle)) return false;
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
            const int before = held(purchase.currency);
            // The tap comes last in the condition, so nothing is touched unless the price is above
            // 0 and affordable. If the tap fails, the walk moves on to the next costume.
            if (purchase.price > 0 && purchase.price <= before && tour.tap(buy)) {
                if (!tour.settle()) return false;
                const int charged = before - held(purchase.currency);
                // Both must hold: the costume is owned and the balance fell by exactly its price.
                // Otherwise it is noted and no attempt is made to wear it.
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
                if (!tour.settle()) return false;
                BGameManager* rules = BGameManager::sharedBManager();
                // Judged by the costume the game now holds as current, not by the tap having
                // worked.
                if (rules && rules->getCurrentSuit() == suit->getSuitIdentifier())
                    ++m_worn;
                else
                    m_notes.push_back("the equip button did not dress Bim in " + purchase.what);
                return true;
            }
        }
        pf::Control* right = HostScreens::findControl(shop, shop, "onScrollRight");
        if (!right || !tour.tap(right)) break;
        if (!tour.settle(kArrowSettle)) return false;
    }
    // With the shop gone the walk was cut short, so it can't be said that no costume was
    // affordable.
    if (!shop->isRunning()) return true;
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
    // Asked and failed are the Java side's totals, credited counts the purchases verified here, so
    // they need not add up: asked 4, credited 1, failed 2 leaves one without a matching credit or
    // refusal.
    const HostJavaSide::Store& store = m_javaSide.getStore();
    out << "store purchases: asked " << store.asked << ", credited " << m_storePurchases.size() << ", failed "
        << store.failed + store.cancelled << " (" << store.cancelled << " cancelled)";
    for (const StorePurchase& purchase : m_storePurchases)
        out << "; " << purchase.pack << " for " << purchase.price << " credited " << purchase.credited << ' '
            << purchase.currency;
    out << '\n';
    std::string seen;
    for (const std::string& popup : m_popupsSeen)
        seen += (seen.empty() ? "" : ", ") + popup;
    out << "shop popups: " << (seen.empty() ? "none" : seen) << '\n';
    // Without a visit the starting values were never read, so the lines comparing them are left
    // out.
    if (!m_visited) return;
    out << "costume worn: " << m_wornNow << " (" << m_wornAtStart << " at the start)\n";
    out << "shop balances: coins " << m_coinsBefore << " -> " << m_coinsAfter << ", bones " << m_bonesBefore << " -> "
        << m_bonesAfter << '\n';
}
