/*
 * Loads one shop item from its JSON row and answers what it costs, how far it can be upgraded and
 * which texts describe it. load() builds seven ItemState objects, one per level, and the state
 * getters pick among them by the level that ItemsManager reports. Consumables and items named in
 * kItemTypeNames use state 0 throughout. Titles and descriptions come from translation keys made
 * of the upper-cased name, with exceptions for the "uber" item and the mushroom pushes.
 */
#include "Economy/ItemData.h"

#include "App/BGameManager.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "App/JsonFields.h"
#include "Progression/Milestone.h"
#include "Progression/MilestonesManager.h"
#include "App/TranslatedFormat.h"
#include "KZFormat.h"
#include "KZTranslation.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/base/Array.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <iterator>

// The comparison in promotesUberGauge() is strict, so the promotion starts at a count of 5.
const int ItemData::kSeuilSausage = 4;

namespace {

const char* const kWhere = "ItemData";

// A name listed here limits its item to the first state and, outside section 2, to a maximum state
// of 1. Matching is exact, including case.
const char* const kItemTypeNames[] = {
    "plane_magnet", "car_magnet", "submarine_magnet", "viking",  "pirate",   "bunny",         "quarterbim",
    "madhat",       "skibim",     "mexican",          "knight",  "rhinobim", "easterChicken", "musketeer",
    "herobim",      "brazil",     "france",           "germany", "russia",   "argentina",     "shark",
};

// Each of these names is also in kItemTypeNames, but the two lists are searched separately, so a
// new name must be added to every list it needs.
const char* const kSpecialEffectNames[] = {
    "viking",        "pirate",   "bunny",   "quarterbim", "madhat", "mexican",
    "easterChicken", "rhinobim", "herobim", "musketeer",  "shark",
};

// Coin, bone and level keys of the seven levels.
const char* const kLevelKeys[7][3] = {
    {"price_1", "price_2", "req_lvl"},
    {"upgrade1_c1", "upgrade1_c2", "upgrade1_lvl"},
    {"upgrade2_c1", "upgrade2_c2", "upgrade2_lvl"},
    {"upgrade3_c1", "upgrade3_c2", "upgrade3_lvl"},
    {"upgrade4_c1", "upgrade4_c2", "upgrade4_lvl"},
    {"upgrade5_c1", "upgrade5_c2", "upgrade5_lvl"},
    {"upgrade6_c1", "upgrade6_c2", "upgrade6_lvl"},
};

// The array size is deduced from the argument, so names can be added to a list without touching a
// count.
template <std::size_t N> bool listed(const char* const (&names)[N], const std::string& name)
{
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

std::string translate(const std::string& key)
{
    return kz::getTranslation(key.c_str())->text;
}

// Distance of the last milestone reached, 0 when none is.
int lastMilestoneDistance()
{
    // The last id in the list decides, whatever the distances of the others; an id without a
    // milestone gives 0.
    const std::vector<int> reached = BGameManager::sharedBManager()->getMilestonesID();
    if (reached.empty()) return 0;
    const Milestone* milestone = MilestonesManager::sharedManager()->getById(reached.back());
    return milestone ? milestone->getDistance() : 0;
}

// Null at any step, manager, world or player, makes the result null, so callers must check it.
vantelo_mzk::Player* worldPlayer()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    return world ? world->getPlayer() : nullptr;
}

} // namespace

bool ItemData::readAmount(const Json::Value& row, const char* key, int level, int& out) const
{
    // The output is cleared first, so an amount that is not read leaves 0 rather than the caller's
    // old value.
    out = 0;
    if (JsonFields::readAmount(row, key, out) != JsonFields::Amount::kInvalid) return true;
    // A negative level marks a field of the whole item, and the message then names no level.
    if (level < 0) {
        kz::log("%s: \"%s\" has a \"%s\" that is not a whole number from 0 to %d; it is not sold", kWhere,
                m_name.c_str(), key, INT_MAX);
    } else {
        kz::log("%s: \"%s\" level %d has a \"%s\" that is not a whole number from 0 to %d; it is not sold", kWhere,
                m_name.c_str(), level, key, INT_MAX);
    }
    return false;
}

ItemData::ItemData(const Json::Value& row) : m_states(new pf::Array())
{
    // The qualified name calls this class's own load(). m_states must exist by then, because
    // load() empties and refills it.
    ItemData::load(row);
}

ItemData::~ItemData()
{
    pf::safeRelease(m_states);
}

void ItemData::load(const Json::Value& row)
{
    m_index = JsonFields::intOr(row, "iid", 0, kWhere);
    m_name = JsonFields::stringOr(row, "name", std::string(), kWhere);
    m_section = JsonFields::intOr(row, "section", 0, kWhere);
    m_discount = JsonFields::intOr(row, "discount", 0, kWhere);
    // This assignment also clears the mark left by an earlier load; the level loop below can only
    // set it to true.
    m_invalidRecord = !readAmount(row, "consommable_quantity", -1, m_consumableQuantity);
    m_states->removeAllObjects();
    for (int level = 0; level < static_cast<int>(std::size(kLevelKeys)); ++level) {
        const auto& keys = kLevelKeys[level];
        int credits = 0;
        int bones = 0;
        int required = 0;
        // Each amount is read, so that every bad one is logged.
        if (!readAmount(row, keys[0], level, credits)) m_invalidRecord = true;
        if (!readAmount(row, keys[1], level, bones)) m_invalidRecord = true;
        if (!readAmount(row, keys[2], level, required)) m_invalidRecord = true;
        // The constructor takes the required level second and the bones last, unlike the key order
        // of coins, bones, level.
        auto* state = new ItemState(credits, required, bones);
        m_states->addObject(state);
        // The array holds its own reference, so dropping this one leaves the array as the sole
        // owner.
        state->release();
    }
    m_consumable = JsonFields::boolOr(row, "consommable", false, kWhere);
    m_active = JsonFields::boolOr(row, "active", false, kWhere);
}

ItemState* ItemData::getState(int i) const
{
    // The negative test must come first: cast to unsigned, -1 would become a huge number.
    if (i < 0 || static_cast<unsigned int>(i) >= m_states->count()) return nullptr;
    return static_cast<ItemState*>(m_states->objectAtIndex(static_cast<unsigned int>(i)));
}

int ItemData::getMaxState() const
{
    // Section 2 is tested before the name, so a listed name in that section still gets 6, the
    // index of the last state load() builds.
    if (m_section == 2) return 6;
    return isItemType() ? 1 : 4;
}

bool ItemData::hasOnlyFirstState() const
{
    return m_consumable || isItemType();
}

ItemState* ItemData::getCurrentState() const
{
    if (hasOnlyFirstState()) return getState(0);
    return getState(ItemsManager::sharedItemsManager()->getCurrentItemState(this));
}

ItemState* ItemData::getNextState() const
{
    if (hasOnlyFirstState()) return getState(0);
    // From level 2 this gives state 3; from level 6 it asks for index 7 and gets null.
    // getMaxState() is not consulted, so the null marks the end of the seven states, not the
    // item's own maximum.
    return getState(ItemsManager::sharedItemsManager()->getCurrentItemState(this) + 1);
}

bool ItemData::isBuyingWithCredits() const
{
    const ItemState* next = getNextState();
    // A next state of 500 coins and 0 bones is true. One that also needs bones, or costs nothing,
    // is false, and so is a missing next state.
    return next && next->getBonesRequired() == 0 && next->getCreditsRequired() > 0;
}

bool ItemData::isItemType() const
{
    return isItemTypeName(m_name);
}

bool ItemData::hasSpecialGameEffect() const
{
    return hasSpecialGameEffectName(m_name);
}

bool ItemData::isItemTypeName(const std::string& name)
{
    return listed(kItemTypeNames, name);
}

bool ItemData::hasSpecialGameEffectName(const std::string& name)
{
    return listed(kSpecialEffectNames, name);
}

std::string ItemData::upperName() const
{
    // The cast to unsigned char below is needed because std::toupper is undefined for negative
    // values, which a plain char above 127 can have.
    std::string upper = m_name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool ItemData::promotesUberGauge() const
{
    // With state 4 reached, the ordinary texts return however high the count is.
    return m_name == "uber" && BGameManager::sharedBManager()->getNbSausageLose() > kSeuilSausage &&
           ItemsManager::sharedItemsManager()->getCurrentItemState(this) != 4;
}

std::string ItemData::getTitle() const
{
    if (promotesUberGauge()) return TranslatedFormat::withInt(translate("PUSHEND_IMPROVEGAUGE_TITLE"), kSeuilSausage);
    return translate("ITEM_" + upperName() + "_TITLE");
}

std::string ItemData::getDescription() const
{
    const int level = ItemsManager::sharedItemsManager()->getCurrentItemState(this);
    if (m_name == "uber" || hasOnlyFirstState()) {
        if (promotesUberGauge()) {
            return TranslatedFormat::withInt(translate("PUSHEND_IMPROVEGAUGE_DESCRIPTION"),
                                             BGameManager::sharedBManager()->getNbSausageLose());
        }
        return translate("ITEM_" + upperName() + "_DESCRIPTION");
    }
    // The current level is part of the key: an item "abc" at level 2 uses "ITEM_ABC2_DESCRIPTION".
    const std::string text = translate("ITEM_" + upperName() + std::to_string(level) + "_DESCRIPTION");
    // Only sections 2 and 3 at levels 0 to 3 get a duration filled in; other texts are returned as
    // translated.
    if (level > 3 || (m_section != 2 && m_section != 3)) return text;
    float seconds = 0.0f;
    if (m_section == 2) {
        // The vehicle durations are the game's player's (its override), so
        // they need the run's player; without one the duration reads as 0.
        if (vantelo_mzk::Player* player = worldPlayer()) seconds = player->getMaxSpecialStateDuration(level + 1);
    } else {
        // The duration is that of the next level, so the text shows what the upgrade would bring.
        seconds = vantelo_mzk::Player::getMaxItemDuration(level + 1);
    }
    // The cast drops the fraction, so 7.9 seconds is shown as 7.
    return TranslatedFormat::withInt(text, static_cast<int>(seconds));
}

std::string ItemData::getPushDescription() const
{
    int share = 0;
    int fallback = 0;
    if (m_name == "mushroom1" || m_name == "mushroom1pack") {
        share = 25;
        fallback = 500;
    } else if (m_name == "mushroom2" || m_name == "mushroom2pack") {
        share = 50;
        fallback = 1000;
    } else if (m_name == "mushroom3" || m_name == "mushroom3pack") {
        share = 75;
        fallback = 1500;
    } else {
        // Items other than the mushrooms and their packs keep the normal description.
        return getDescription();
    }
    const int d = lastMilestoneDistance();
    // From 2500 on the distance is a share of the last milestone: 4000 at 25 percent gives 1000,
    // and 2501 gives 625 after integer division. Below that the fixed fallback applies, also when
    // no milestone has been reached.
    const int distance = d > 2499 ? d * share / 100 : fallback;
    return TranslatedFormat::withInt(translate("PUSHITEM_" + upperName()), distance);
}
