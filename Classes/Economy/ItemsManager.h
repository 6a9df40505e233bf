#pragma once
// The item and costume catalogue, built from the save document's items
// catalogue, and what the player owns of it: one count per item name (its
// level, or how many of a consumable he holds). Carries out every purchase
// made with coins or bones; the callers check that the player can pay.

#include "Economy/CreditsShopType.h"
#include "Economy/Suit.h"
#include "pf/base/Ref.h"

#include <map>
#include <string>

namespace pf {
class Array;
}

class BimMission;
class ItemData;

class ItemsManager : public pf::Ref {
public:
    static const char* const kItemManagerUberUpgradeNotification; // "ItemManagerUberUpgradeNotification"
    // Title keys of the two items the promotions never offer.
    static const char* const kItemCoinDoublerPackTitle; // "ITEM_COINDOUBLERPACK_TITLE"
    static const char* const kItemSkipMissionTitle;     // "ITEM_SKIPMISSION_TITLE"

    static ItemsManager* sharedItemsManager();

    void init();
    void refreshItemsWithGameSaveDocument();
    // Reads the counts and unlocked costumes from "userData"; never locks.
    void load();
    // Writes "items" and "unlockedSuits" into "userData" (not the file).
    void save();

    // False, with nothing charged, saved or reported, when the purchase
    // cannot happen: a level past the item's last (a costume already bought)
    // or a booster whose counted entry does not exist.
    bool buyItem(ItemData* item, CreditsShopType type, BimMission* mission);
    // False when the item is already at its last level.
    bool addItemState(ItemData* item, bool withCoins);
    // False when no active entry carries the first nine letters of the name.
    bool buyBoosterPack(ItemData* item, int quantity, bool withCoins);
    void buyMission(ItemData* item, int quantity, bool withCoins);
    int getSkipMissionPrice();
    void eatMushroom(ItemData* booster);
    void giveMushroom(const std::string& name, int quantity);

    int getCurrentItemState(const ItemData* item) const;
    int getCurrentItemStateByName(const std::string& name) const;
    ItemData* getByName(const std::string& name) const;
    pf::Array* getItemsListBySection(int section);
    const std::map<int, pf::Array*>& getItemsList() const { return m_itemsBySection; }
    int getItemQuantity(const ItemData* item) const;
    virtual const std::map<Suit::SuitIdentifier, Suit*>& getSuitList() const { return m_suitList; }

    ~ItemsManager() override;

private:
    ItemsManager();
    void onUserDataPulled(pf::Ref* sender);
    // A pulled save is checked harder than the local one: a count that is not
    // an amount keeps the local count, and the save then holds the kept one.
    void loadUserData(bool pulled);
    int countOf(const std::string& name) const;
    void addToCount(const std::string& name, int quantity);
    void releaseSectionLists();
    // Whether buyItem can go through, checked before anything is reported.
    bool canBuy(const ItemData* item, const BimMission* mission) const;

    std::map<int, pf::Array*> m_itemsBySection;
    std::map<Suit::SuitIdentifier, Suit*> m_suitList;
    std::map<std::string, int> m_counts;
};
