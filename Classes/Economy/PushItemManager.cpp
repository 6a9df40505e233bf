/*
 * Picks one upgrade or one booster to promote, from the player's level, coins and bones. getPush()
 * walks the whole catalogue, keeps the entries whose next level fits the price rule of the pass,
 * and calls itself with pass 2 when pass 1 leaves none. getBooster() turns the level into a tier
 * and makes a weighted draw from that tier's table. load() must run before getBooster(): the
 * tables start empty, the accessor does not fill them, and an empty table gives no booster.
 */
#include "Economy/PushItemManager.h"

#include "App/BGameManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Economy/ItemsManager.h"
#include "pf/system/Random.h"
#include "pf/base/Array.h"
#include "pf/test/Harness.h"

#include <cctype>
#include <cstdlib>

namespace {

PushItemManager* s_sharedPushItemManager = nullptr;

const char* const kUberItemName = "uber";

// Builds the title key the catalogue's constants use, so "car" gives "ITEM_CAR_TITLE". The cast to
// unsigned char is needed because toupper is undefined for negative char values.
std::string titleKeyOf(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "ITEM_" + upper + "_TITLE";
}

// The price must lie above what the player holds by a margin, yet within reach. With 5000 coins it
// accepts prices from 6001 to 15000, with 200000 coins from 225001 to 250000, and with 20 bones
// from 21 to 50. Bones are looked at only when the coin price is 0.
bool passesAlmostAffordable(int coinPrice, int bonePrice, int coins, int bones)
{
    if (coinPrice != 0) {
        if (coins <= 99999) return coins + 1000 < coinPrice && coinPrice <= coins + 10000;
        if (coins >= 100001) return coins + 25000 < coinPrice && coinPrice <= coins + 50000;
        return false;
    }
    if (bonePrice == 0) return false;
    if (bones <= 49) return bones < bonePrice && bonePrice <= bones + 30;
    if (bones >= 51) return bones + 10 < bonePrice && bonePrice <= bones + 50;
    return false;
}

} // namespace

PushItemManager* PushItemManager::sharedPushItemManager()
{
    if (!s_sharedPushItemManager) {
        s_sharedPushItemManager = new PushItemManager();
        pf::SingletonRegistry::add(&s_sharedPushItemManager, pf::SingletonRegistry::kServices,
                                   [] { destroyPushItemManager(); });
    }
    return s_sharedPushItemManager;
}

void PushItemManager::destroyPushItemManager()
{
    if (!s_sharedPushItemManager) return;
    s_sharedPushItemManager->release();
    // Clearing the pointer lets the next sharedPushItemManager() build a new object, whose tables
    // are empty until load() runs again.
    s_sharedPushItemManager = nullptr;
}

void PushItemManager::load()
{
    m_tables[0] = {{40, "mushroom1"}, {60, "mushroom1pack"}};
    m_tables[1] = {{15, "mushroom1"}, {25, "mushroom1pack"}, {20, "mushroom2"}, {40, "mushroom2pack"}};
    m_tables[2] = {{15, "mushroom1pack"}, {20, "mushroom2pack"}, {25, "mushroom3"}, {40, "mushroom3pack"}};
}

int PushItemManager::tierOfLevel(int level)
{
    if (level <= 4) return 0;
    if (level <= 9) return 1;
    return 2;
}

// Each pair owns the half-open range from the running sum to the sum plus its weight. In the
// middle table a draw of 45 passes 0-14 and 15-39 and lands in 40-59, which is "mushroom2".
std::string PushItemManager::drawFromTable(const WeightTable& table, int draw)
{
    int sum = 0;
    for (const auto& pair : table) {
        if (pair.first > 0 && sum <= draw && draw < sum + pair.first) return pair.second;
        sum += pair.first;
    }
    return std::string();
}

bool PushItemManager::passesPriceRule(int pass, int coinPrice, int bonePrice, int coins, int bones)
{
    if (pass == 1) return passesAlmostAffordable(coinPrice, bonePrice, coins, bones);
    // A non-zero coin price decides alone. An entry with both prices at 0 fails, so free levels
    // are not promoted.
    if (coinPrice != 0) return coinPrice <= coins;
    return bonePrice != 0 && bonePrice <= bones;
}

ItemData* PushItemManager::getPush(bool& found, int pass)
{
    BGameManager* game = BGameManager::sharedBManager();
    if (game->getLevel() < 3) {
        found = false;
        return nullptr;
    }
    found = true;
    int coins = game->getCoinCount();
    int bones = game->getBoneCount();
    int level = game->getLevel();

    std::vector<ItemData*> candidates;
    for (const auto& section : ItemsManager::sharedItemsManager()->getItemsList()) {
        pf::Array* items = section.second;
        if (!items) continue;
        for (unsigned int i = 0; i < items->count(); ++i) {
            ItemData* item = static_cast<ItemData*>(items->objectAtIndex(i));
            if (!item || item->hasInvalidRecord()) continue;
            ItemState* next = item->getNextState();
            // An entry without a next level has nothing left to sell.
            if (!next || item->isItemType()) continue;
            std::string title = titleKeyOf(item->getName());
            if (title == ItemsManager::kItemCoinDoublerPackTitle || title == ItemsManager::kItemSkipMissionTitle)
                continue;
            if (next->getLevelRequired() > level) continue;
            if (!passesPriceRule(pass, next->getCreditsRequired(), next->getBonesRequired(), coins, bones)) continue;
            candidates.push_back(item);
        }
    }

    if (!candidates.empty()) {
        // Once the loss count is above the threshold, the uber upgrade goes ahead of the random
        // choice, but only if it passed the same filters as the others.
        if (game->getNbSausageLose() > ItemData::kSeuilSausage) {
            for (ItemData* item : candidates)
                if (item->getName() == kUberItemName) return item;
        }
        // The unsigned cast keeps the remainder a valid index even if the random value were
        // negative.
        unsigned int draw = static_cast<unsigned int>(pf::sys::rand());
        return candidates[draw % candidates.size()];
    }
    // Pass 2 accepts what the player can pay for now. It does not recurse again, so the search
    // ends after two walks at most.
    if (pass == 1) return getPush(found, 2);
    found = false;
    return nullptr;
}

ItemData* PushItemManager::getBooster()
{
    int tier = tierOfLevel(BGameManager::sharedBManager()->getLevel());
    // The remainder gives 0 to 99, which matches weights that add up to 100, so a loaded table
    // leaves no draw without a name.
    std::string name = drawFromTable(m_tables[tier], pf::sys::rand() % 100);
    if (name.empty()) return nullptr;
    ItemData* booster = ItemsManager::sharedItemsManager()->getByName(name);
    // An offer is a shop too: an entry whose prices could not be read is not offered.
    return booster && !booster->hasInvalidRecord() ? booster : nullptr;
}
