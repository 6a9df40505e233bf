/*
 * Builds the catalogue from the save document's rows, keeps one count per item name and carries
 * out purchases on both. A refresh rebuilds the section lists, then reads counts and unlocked
 * costumes from "userData"; lookups by name walk those lists, so they find nothing until init()
 * has run. A purchase passes canBuy first, then takes the mission, booster or level path, where
 * the count, the charge and the save are handled. Counts live in memory until save() copies them
 * into the document, which must happen before the document is written out.
 */
#include "Economy/ItemsManager.h"

#include "Services/AdjustIoManager.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/BimMission.h"
#include "Progression/BimMissionManager.h"
#include "Economy/CrmManager.h"
#include "Social/FacebookManager.h"
#include "Social/GameCenterManager.h"
#include "Economy/ItemState.h"
#include "App/JsonFields.h"
#include "KZFormat.h"
#include "cloud/KZCloudConnector.h"
#include "googleanalytics/KZGoogleAnalyticsTracker.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/base/Array.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <climits>

const char* const ItemsManager::kItemManagerUberUpgradeNotification = "ItemManagerUberUpgradeNotification";
const char* const ItemsManager::kItemCoinDoublerPackTitle = "ITEM_COINDOUBLERPACK_TITLE";
const char* const ItemsManager::kItemSkipMissionTitle = "ITEM_SKIPMISSION_TITLE";

namespace {

const char* const kWhere = "ItemsManager";
ItemsManager* s_sharedItemsManager = nullptr;

// Names that start with a count of 0, so save() writes an entry for each even if it was never
// bought. A name absent from this list still works: it reads as 0 and gets its entry on the first
// change.
const char* const kSeededNames[] = {
    "plane",
    "car",
    "submarine",
    "train",
    "uber",
    "soap",
    "coindoubler",
    "magnet",
    "plane_magnet",
    "car_magnet",
    "submarine_magnet",
    "coindoublerpack",
    "skipmission",
    "viking",
    "pirate",
    "bunny",
    "quarterbim",
    "madhat",
    "skibim",
    "mexican",
    "knight",
    "rhinobim",
    "easterChicken",
    "musketeer",
    "herobim",
    "brazil",
    "france",
    "germany",
    "russia",
    "argentina",
    "shark",
};

const char* const kSkipMission = "skipmission";
const int kSkipPriceStep = 200;
// Longest part of a consumable's name used to find the entry that is counted for it. A shorter
// name is used whole: "magnet" is looked up as "magnet".
const std::size_t kBoosterPrefix = 9;

int saturatingAdd(int a, int b)
{
    // Added in the wider type, since an int sum could overflow before the clamp sees it: INT_MAX
    // plus 1 stays INT_MAX.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// The game rules' save writes the whole document; the counts go into it first.
void saveGame()
{
    ItemsManager::sharedItemsManager()->save();
    BGameManager::sharedBManager()->save();
}

// Takes either the coin price or the bone price of a level, not both. A null state charges
// nothing, and the balance is not checked here.
void charge(const ItemState* state, bool withCoins)
{
    if (!state) return;
    BGameManager* game = BGameManager::sharedBManager();
    if (withCoins) {
        game->subCoins(state->getCreditsRequired());
    } else {
        game->subBones(state->getBonesRequired());
    }
}

} // namespace

ItemsManager* ItemsManager::sharedItemsManager()
{
    if (!s_sharedItemsManager) {
        s_sharedItemsManager = new ItemsManager();
        pf::SingletonRegistry::add(&s_sharedItemsManager, pf::SingletonRegistry::kServices, [] {
            ItemsManager* manager = s_sharedItemsManager;
            // Cleared before the release, so the shared pointer does not refer to a manager that
            // is being destroyed.
            s_sharedItemsManager = nullptr;
            manager->release();
        });
        // The first load reads the counts; the costumes come with init().
        s_sharedItemsManager->load();
    }
    return s_sharedItemsManager;
}

ItemsManager::ItemsManager()
{
    for (const char* name : kSeededNames)
        m_counts[name] = 0;
    // Paired with removeAllObservers in the destructor; without that, a later pull would call into
    // a destroyed manager.
    pf::NotificationCenter::shared()->addObserver(this, notification_selector(ItemsManager::onUserDataPulled),
                                                  kz::KZCloudConnector::kUserDataDidPullNotification);
}

ItemsManager::~ItemsManager()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // A listed costume is referenced by both its section list and the suit list, so each side
    // gives up its own reference and the order does not matter.
    releaseSectionLists();
    for (auto& entry : m_suitList)
        entry.second->release();
    m_suitList.clear();
}

void ItemsManager::onUserDataPulled(pf::Ref*)
{
    loadUserData(true);
}

void ItemsManager::init()
{
    refreshItemsWithGameSaveDocument();
}

void ItemsManager::releaseSectionLists()
{
    for (auto& entry : m_itemsBySection)
        entry.second->release();
    m_itemsBySection.clear();
}

void ItemsManager::refreshItemsWithGameSaveDocument()
{
    // Plain items live only as long as their lists, so an ItemData pointer taken before a refresh
    // may dangle after it. Costumes in m_suitList survive.
    releaseSectionLists();
    const Json::Value& rows = BGameSaveDocument::sharedDocument()->getItems();
    if (!rows.isArray()) {
        // An absent catalogue is accepted silently and one of another type is logged; in both
        // cases the lists stay empty and the counts are still loaded.
        if (!rows.isNull()) kz::log("%s: the items catalogue is not a list, no item is sold", kWhere);
    } else {
        for (const Json::Value& row : rows) {
            const int section = JsonFields::intOr(row, "section", 0, kWhere);
            ItemData* entry = nullptr;
            // Section 6 holds the costumes, which need a Suit; rows of the other sections become
            // plain entries. A row without a section counts as section 0.
            if (section == 6) {
                const Suit::SuitIdentifier id =
                    Suit::getIdentifierByName(JsonFields::stringOr(row, "name", std::string(), kWhere));
                auto known = id == Suit::kSuitNone ? m_suitList.end() : m_suitList.find(id);
                if (known != m_suitList.end()) {
                    // Reloaded in place, so pointers to the costume stay valid across a refresh.
                    // The extra retain balances the release at the end of the loop, which would
                    // otherwise take the suit list's own reference.
                    known->second->load(row);
                    entry = known->second;
                    entry->retain();
                } else {
                    auto* suit = new Suit(row);
                    // A costume the game does not know stays out of the suit
                    // list: identifier 0 means "no costume" to its readers.
                    if (suit->isActive() && id != Suit::kSuitNone) {
                        // The suit list takes a second reference here, beside the one from
                        // creation that the end of the loop gives up.
                        m_suitList[id] = suit;
                        suit->retain();
                    }
                    entry = suit;
                }
            } else {
                entry = new ItemData(row);
            }
            // A known costume whose row has turned inactive leaves the section list but remains in
            // m_suitList.
            if (entry->isActive()) {
                pf::Array* list = getItemsListBySection(section);
                // Two rows of one costume share its entry; it is listed once.
                if (!list->containsObject(entry)) list->addObject(entry);
            }
            // Listed entries are now held by their list; an inactive one that nobody else holds is
            // destroyed here.
            entry->release();
        }
    }
    // Must follow the loop: unlocking walks m_suitList, so costumes created after this call would
    // miss their saved unlock.
    load();
}

void ItemsManager::load()
{
    loadUserData(false);
}

// Merges the saved data into memory: a name missing from "items" keeps its present count, and a
// costume missing from "unlockedSuits" keeps its present state.
void ItemsManager::loadUserData(bool pulled)
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    const Json::Value& userData =
        JsonFields::member(document->getDocument(), kz::KZCloudUserDataDocument::kUserDataKey);
    const std::string whereText = JsonFields::inFile(kWhere, document->getFilePath());
    const char* const where = whereText.c_str();
    const Json::Value& items = JsonFields::member(userData, "items");
    bool keptLocal = false;
    if (items.isObject()) {
        for (auto it = items.begin(); it != items.end(); ++it) {
            // With a local count of 5, a pulled -3 is logged and the 5 stays. The local save skips
            // this test and goes straight to readInt.
            if (pulled && !JsonFields::isAmount(*it)) {
                kz::log("%s: the pulled count of \"%s\" is not a whole number from 0 to %d; the local %d stays", where,
                        it.name().c_str(), INT_MAX, countOf(it.name()));
                keptLocal = true;
                continue;
            }
            // Read by its key, so a repair line names the item.
            int count = 0;
            // When the value cannot be read, the count in memory is left as it was.
            if (JsonFields::readInt(items, it.name().c_str(), count, where)) m_counts[it.name()] = count;
        }
    } else if (!items.isNull()) {
        kz::log("%s: the saved \"items\" is not an object, ignored", where);
    }

    const Json::Value& unlocked = JsonFields::member(userData, "unlockedSuits");
    if (unlocked.isArray()) {
        bool unlockedOne = false;
        for (const Json::Value& value : unlocked) {
            int index = 0;
            if (!JsonFields::asInt(value, index, where)) continue;
            for (auto& entry : m_suitList) {
                Suit* suit = entry.second;
                // The saved list holds catalogue indices, not suit identifiers, so each one is
                // searched for. Costumes already open are passed over, which keeps the popup flag
                // below for newly opened ones.
                if (suit->getIndex() != index || !suit->getIsLock()) continue;
                suit->unlock();
                unlockedOne = true;
            }
        }
        if (unlockedOne) BGameManager::sharedBManager()->setisDisplaySuitPopup(true);
    } else if (!unlocked.isNull()) {
        kz::log("%s: the saved \"unlockedSuits\" is not a list, ignored", where);
    }

    for (auto& entry : m_suitList)
        entry.second->update(0);

    // The document still holds the rejected pulled values, so the counts are copied over them
    // before it is written.
    if (keptLocal) {
        save();
        BGameSaveDocument::sharedDocument()->save();
    }
}

void ItemsManager::save()
{
    // Only the two keys set below are replaced, each as a whole; other members of "userData" are
    // left alone.
    Json::Value& userData = JsonFields::objectMember(BGameSaveDocument::sharedDocument()->getDocument(),
                                                     kz::KZCloudUserDataDocument::kUserDataKey, kWhere);
    Json::Value unlocked(Json::arrayValue);
    for (const auto& entry : m_suitList)
        if (!entry.second->getIsLock()) unlocked.append(entry.second->getIndex());
    userData["unlockedSuits"] = unlocked;
    Json::Value counts(Json::objectValue);
    for (const auto& entry : m_counts)
        counts[entry.first] = entry.second;
    userData["items"] = counts;
}

bool ItemsManager::canBuy(const ItemData* item, const BimMission* mission) const
{
    if (!item) {
        kz::log("%s: a purchase without an item, refused", kWhere);
        return false;
    }
    if (item->hasInvalidRecord()) {
        kz::log("%s: \"%s\" has a price, count or level out of range, its purchase is refused", kWhere,
                item->getName().c_str());
        return false;
    }
    if (item->isConsumable()) {
        // Without a mission, a skip is treated like other consumables and must pass the booster
        // lookup below.
        if (item->getName() == kSkipMission && mission) return true;
        // The same lookup as in buyBoosterPack, made early so that a missing target is found
        // before buyItem reports anything. Keep the two in step.
        if (!getByName(item->getName().substr(0, kBoosterPrefix))) {
            kz::log("%s: no booster is counted for \"%s\", its purchase is refused", kWhere, item->getName().c_str());
            return false;
        }
        return true;
    }
    // A level past the last is not refused: addItemState ignores it without
    // a charge, and the purchase is still reported.
    return true;
}

bool ItemsManager::buyItem(ItemData* item, CreditsShopType type, BimMission* mission)
{
    // Checked first so that a refused purchase is neither charged nor
    // counted anywhere as one.
    if (!canBuy(item, mission)) return false;

    CrmManager::getInstance()->addItemsDelta();
    CrmManager::getInstance()->save();
    const bool withCoins = type == kCreditsShopTypeCoins;
    const std::string currency = withCoins ? "credits" : "bones";
    const std::string category = kz::createWithFormat("%s_success", item->getPurchaseSource().c_str());
    const std::string& name = item->getName();
    AdjustIoManager* attribution = AdjustIoManager::getInstance();
    kz::KZGoogleAnalyticsTracker* tracker = kz::KZGoogleAnalyticsTracker::sharedTracker();

    // The same condition as in canBuy. The skip is paid for and saved before the mission is marked
    // as skipped.
    if (item->isConsumable() && name == kSkipMission && mission) {
        buyMission(item, item->getConsumableQuantity(), withCoins);
        BimMissionManager::getInstance()->skipMission(mission);
        tracker->sendEvent(category.c_str(), "mission", mission->getDescription().c_str(), nullptr);
    } else if (item->isConsumable()) {
        buyBoosterPack(item, item->getConsumableQuantity(), withCoins);
        tracker->sendEvent(category.c_str(), "buy_consumable", name.c_str(), nullptr);
        attribution->trackItemPurchase(name, currency, "consumable");
    } else if (item->isItemType()) {
        addItemState(item, withCoins);
        tracker->sendEvent(category.c_str(), "buy_item", name.c_str(), nullptr);
        attribution->trackItemPurchase(name, currency, "item");
    } else {
        addItemState(item, withCoins);
        // Read after addItemState, so the action names the level reached: going from level 1 to 2
        // reports "upgrade_2".
        const std::string action = kz::createWithFormat("upgrade_%i", getCurrentItemState(item));
        tracker->sendEvent(category.c_str(), action.c_str(), name.c_str(), nullptr);
        attribution->trackItemPurchase(name, currency, action);
    }

    // The index comes from the catalogue, which the server may send: one the
    // event ids cannot carry is left out rather than stopping the game.
    const int index = item->getIndex();
    if (index >= 0 && static_cast<unsigned int>(index) < kz::KZInsightsEventFactory::kIndexLimit) {
        kz::KZInsightsConnector::getActiveConnector()->addEvent(
            kz::KZInsightsEventFactory::createBuyEvent(static_cast<unsigned int>(index)));
    } else {
        kz::log("%s: \"%s\" has catalogue index %d, no analytics event can name it", kWhere, item->getName().c_str(),
                index);
    }

    if (item->getName() == "uber")
        pf::NotificationCenter::shared()->postNotification(BGameManager::kHUDDefaultAddOneSausage);
    return true;
}

// Raises the item's count by one level, charges for it, reports it according to its section and
// saves. Nothing is changed when the item is null or already at its last level.
bool ItemsManager::addItemState(ItemData* item, bool withCoins)
{
    if (!item) return false;
    const int count = getCurrentItemState(item);
    // With a maximum of 3, a count of 2 passes because 3 is not above 3, while a count of 3 is
    // refused.
    if (count + 1 > item->getMaxState()) return false;
    // A negative count restarts at 0 instead of climbing step by step: -5 becomes 0, not -4.
    m_counts[item->getName()] = std::max(count + 1, 0);
    // Comes after the count is raised, so a current state that depends on the count is that of the
    // level just bought. Moving it up could charge another level's price.
    charge(item->getCurrentState(), withCoins);

    FacebookManager* social = FacebookManager::sharedFacebookManager();
    GameCenterManager* achievements = GameCenterManager::sharedGameCenterManager();
    switch (item->getSection()) {
    case 3:
        if (item->isItemType()) {
            achievements->incrementKnownAchievement(GameCenterManager::VehiclesUpgradesAchievement, 1, false);
        } else {
            social->sendOpenGraph(kOpenGraphStoryUpgradeBonus, item);
        }
        break;
    case 2:
        social->sendOpenGraph(kOpenGraphStoryUpgradeItem, item);
        pf::NotificationCenter::shared()->postNotification(BGameManager::kUpgradeItemNotification);
        achievements->incrementKnownAchievement(GameCenterManager::VehiclesUpgradesAchievement, 1, false);
        break;
    case 6:
        social->sendOpenGraph(kOpenGraphStoryUnlockCostume, item);
        break;
    default:
        break;
    }
    if (item->getName() == "uber")
        pf::NotificationCenter::shared()->postNotification(kItemManagerUberUpgradeNotification);
    // Saved once both the count and the balance have changed, so the same write carries the two.
    saveGame();
    return true;
}

bool ItemsManager::buyBoosterPack(ItemData* item, int quantity, bool withCoins)
{
    if (!item) return false;
    ItemData* target = getByName(item->getName().substr(0, kBoosterPrefix));
    if (!target) {
        kz::log("%s: no booster is counted for \"%s\", nothing bought", kWhere, item->getName().c_str());
        return false;
    }
    // The count goes to the entry found by the shortened name, while the price below is the first
    // level of the item bought. A quantity of 3 on a count of 2 gives 5; a negative quantity adds
    // nothing.
    addToCount(target->getName(), std::max(quantity, 0));
    charge(item->getState(0), withCoins);
    saveGame();
    FacebookManager::sharedFacebookManager()->sendOpenGraph(kOpenGraphStoryBuyBooster, item);
    return true;
}

int ItemsManager::getSkipMissionPrice()
{
    const ItemData* skip = getByName(kSkipMission);
    // With no active skip entry, or one without levels, the base price is 0 and only the steps
    // remain.
    const int base = skip && skip->getState(0) ? skip->getState(0)->getCreditsRequired() : 0;
    // Each skip already counted adds one step: with a base of 500 and 2 skips counted, the price
    // is 200 * 2 + 500 = 900. The product is computed in the wider type because it passes INT_MAX
    // above 10737418 skips.
    const long long price = static_cast<long long>(kSkipPriceStep) * countOf(kSkipMission) + base;
    return static_cast<int>(std::clamp<long long>(price, INT_MIN, INT_MAX));
}

void ItemsManager::buyMission(ItemData* item, int quantity, bool)
{
    if (!item) return;
    // Read before the count rises, since the count is part of the price: with 2 skips counted and
    // a base of 500 this is 900, but after adding one it would be 1100.
    const int price = getSkipMissionPrice();
    addToCount(item->getName(), std::max(quantity, 0));
    // A skip is always paid in coins.
    BGameManager::sharedBManager()->subCoins(price);
    saveGame();
}

void ItemsManager::eatMushroom(ItemData* booster)
{
    if (!booster) return;
    const int count = countOf(booster->getName());
    // Uses up one: 5 becomes 4, 1 becomes 0, and 0 or a negative count ends at 0.
    m_counts[booster->getName()] = count >= 2 ? count - 1 : 0;
    saveGame();
}

// Adds to a count without charging. The name is not checked against the catalogue, so an unknown
// one gets a count of its own.
void ItemsManager::giveMushroom(const std::string& name, int quantity)
{
    addToCount(name, std::max(quantity, 0));
    saveGame();
}

int ItemsManager::countOf(const std::string& name) const
{
    // Looked up with find because the index operator would insert the name, and save() would then
    // write it out.
    auto found = m_counts.find(name);
    return found == m_counts.end() ? 0 : found->second;
}

void ItemsManager::addToCount(const std::string& name, int quantity)
{
    m_counts[name] = saturatingAdd(countOf(name), quantity);
}

int ItemsManager::getCurrentItemState(const ItemData* item) const
{
    return item ? countOf(item->getName()) : 0;
}

int ItemsManager::getCurrentItemStateByName(const std::string& name) const
{
    // Goes through the catalogue, so a name without an active entry gives 0 even if a count is
    // stored for it.
    return getCurrentItemState(getByName(name));
}

// Searches sections in ascending number and returns the first active match, or null. The caller
// gets no reference of its own and must retain the item to keep it past a refresh.
ItemData* ItemsManager::getByName(const std::string& name) const
{
    for (const auto& section : m_itemsBySection) {
        for (pf::Ref* object : *section.second) {
            // The cast relies on the lists holding only ItemData objects, costumes included, as
            // the refresh fills them.
            auto* item = static_cast<ItemData*>(object);
            if (item->isActive() && item->getName() == name) return item;
        }
    }
    return nullptr;
}

pf::Array* ItemsManager::getItemsListBySection(int section)
{
    // A reference to the map's slot, so the new array is stored there. Asking for an unknown
    // section therefore adds an empty list, which the manager owns and the caller must not
    // release.
    pf::Array*& list = m_itemsBySection[section];
    if (!list) list = new pf::Array();
    return list;
}

int ItemsManager::getItemQuantity(const ItemData* item) const
{
    if (!item) return 0;
    const std::string& name = item->getName();
    const std::string suffix = "pack";
    // A pack shows the count of what it contains: "coindoublerpack" reads the count of
    // "coindoubler". The size test comes first because the subtraction would wrap around for a
    // shorter name.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return countOf(name.substr(0, name.size() - suffix.size()));
    return countOf(name);
}
