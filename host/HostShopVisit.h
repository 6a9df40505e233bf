#pragma once
// The shops between runs: the credits shop from the currency button, where
// a bones pack is bought through the store (the store refuses the first
// attempt, the second is credited and confirmed by the success popup); the
// items shop from the home menu bar, where one row the player can pay for is
// bought and a dearer one opens the nearest-pack popup, bought from or
// closed as drawn; and the costume shop from the dog house, where a costume
// the player can pay for is bought and worn. All through touches at the
// buttons found in the running scene.

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

class CreditsShopLayer;
class HostHomeTour;
class HostJavaSide;
class InAppData;
class InAppSuccessPopup;
class ItemsShopLayer;
class SuitShopLayer;
namespace pf {
class Node;
class TableView;
} // namespace pf
namespace kz {
class KZPopup;
}

class HostShopVisit {
public:
    // The store answers through the Java side; the visit's own choices come
    // from its generator, seeded by the session.
    HostShopVisit(const HostJavaSide& javaSide, unsigned int seed);

    // From home back to home; false only when the session failed.
    bool visit(HostHomeTour& tour);

    void summary(std::ostream& out) const;

    struct Purchase {
        std::string what;
        std::string currency; // "coins" or "bones"
        int price = 0;
    };
    const std::vector<Purchase>& getPurchases() const { return m_purchases; }
    // Store packs credited, as the balances showed them.
    struct StorePurchase {
        std::string pack;
        std::string price; // the store's price text
        int credited = 0;
        std::string currency;
    };
    const std::vector<StorePurchase>& getStorePurchases() const { return m_storePurchases; }

private:
    bool creditsShop(HostHomeTour& tour);
    // Taps the opener and runs `inside` on the shop that opens; notes a
    // missing opener and a shop that did not open or close. False only when the session failed.
    bool openShop(HostHomeTour& tour, pf::Node* opener, const std::string& name,
                  const std::function<void(kz::KZPopup*)>& inside);
    bool inCreditsShop(HostHomeTour& tour, CreditsShopLayer* shop);
    // One tap on a pack's buy button, then the store's answer: false only
    // when the session failed; `credited` says whether the pack came in.
    bool buyPack(HostHomeTour& tour, pf::Node* button, InAppData* pack, bool& credited);
    // Counts the success popup and waits until it closes itself (`stayed`
    // when it did not); false only when the session failed.
    bool waitOutSuccess(HostHomeTour& tour, InAppSuccessPopup* success, bool& stayed);
    bool itemsShop(HostHomeTour& tour);
    bool inItemsShop(HostHomeTour& tour, ItemsShopLayer* shop);
    // A row the player cannot pay: the nearest-pack popup, bought from or
    // closed, and the shop back.
    bool offerNearestPack(HostHomeTour& tour, ItemsShopLayer* shop);
    bool nearestPackPopup(HostHomeTour& tour, ItemsShopLayer* shop);
    bool costumeShop(HostHomeTour& tour);
    bool inCostumeShop(HostHomeTour& tour, SuitShopLayer* shop);
    bool scrollDown(HostHomeTour& tour, pf::TableView* table);

    const HostJavaSide& m_javaSide;
    std::mt19937 m_choices;
    std::vector<Purchase> m_purchases;
    std::vector<StorePurchase> m_storePurchases;
    std::vector<std::string> m_notes;
    std::vector<std::string> m_popupsSeen;
    int m_worn = 0;
    std::string m_wornAtStart;
    std::string m_wornNow;
    bool m_visited = false;
    int m_coinsBefore = 0;
    int m_bonesBefore = 0;
    int m_coinsAfter = 0;
    int m_bonesAfter = 0;
};
