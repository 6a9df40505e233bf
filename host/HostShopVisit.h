#pragma once
// The shops between runs: the items shop from the home menu bar, where one
// row the player can pay for is bought, and the costume shop from the dog
// house, where a costume the player can pay for is bought and worn. All
// through touches at the buttons found in the running scene.

#include <ostream>
#include <string>
#include <vector>

class HostHomeTour;
class ItemsShopLayer;
class SuitShopLayer;

class HostShopVisit {
public:
    // From home back to home; false only when the session failed.
    bool visit(HostHomeTour& tour);

    void summary(std::ostream& out) const;

    struct Purchase {
        std::string what;
        std::string currency; // "coins" or "bones"
        int price = 0;
    };
    const std::vector<Purchase>& getPurchases() const { return m_purchases; }

private:
    bool itemsShop(HostHomeTour& tour);
    bool inItemsShop(HostHomeTour& tour, ItemsShopLayer* shop);
    bool costumeShop(HostHomeTour& tour);
    bool inCostumeShop(HostHomeTour& tour, SuitShopLayer* shop);

    std::vector<Purchase> m_purchases;
    std::vector<std::string> m_notes;
    int m_worn = 0;
    bool m_visited = false;
    int m_coinsBefore = 0;
    int m_bonesBefore = 0;
    int m_coinsAfter = 0;
    int m_bonesAfter = 0;
};
