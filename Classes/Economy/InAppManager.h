#pragma once
// Sells the store packs (coins, bones, the permanent coin doubler): the
// catalogue of active packs with their store products and prices, the pack
// proposed for a shortfall, and the crediting of what the store reports as
// bought, followed by the save and the purchase reports. Screens start
// purchases through the billing bridge; this manager only hears outcomes.

#include "Economy/CreditsShopType.h"
#include "billing/KZBillingManagerDelegate.h"

#include "pf/base/Ref.h"

#include <string>

namespace pf {
class Array;
class Dictionary;
} // namespace pf

namespace kz {
class KZBillingManager;
class KZBillingProduct;
} // namespace kz

class InAppData;

// Shop order: a before b when a's order is less.
struct InAppDataSorter {
    bool operator()(const InAppData* a, const InAppData* b) const;
};

class InAppManager : public pf::Ref, private kz::KZBillingManagerDelegate {
public:
    static const char* const
        kProductPurchaseSucceededNotification;      // "InAppManager:kProductPurchaseSucceededNotification"
    static const char* const kCoinDoublerProductId; // "com.vantelo.pack.coindoubler"
    static const char* const kPurchaseSuccessView;  // "app/play/%s/success"
    static const char* const kDefaultAttributionAppKey;

    // Empty catalogue until init().
    static InAppManager* sharedManager();

    // The attribution service's app key: the store's numeric application id,
    // ";" and the developer key. A setting; never logged.
    static void setAttributionAppKey(const std::string& key);
    static const std::string& getAttributionAppKey();

    ~InAppManager() override;

    virtual pf::Dictionary* getInAppDict() const { return m_inAppDict; }
    virtual pf::Array* getInAppList() const { return m_inAppList; }

    // Builds the catalogue from the save document's packs, starts billing and
    // asks for the products again at every network status change. Once.
    void init();
    // The smallest pack of that currency worth at least the amount (the first
    // in shop order among equals), or null.
    InAppData* getNearCreditsPack(int amount, CreditsShopType type) const;
    void refreshProducts(pf::Ref* object = nullptr);

    // The crediting step of a bought product.
    void validateProductPurchase(kz::KZBillingProduct* product);

private:
    InAppManager();

    void productsReceived(pf::Array* products) override;
    void productPurchaseSucceeded(kz::KZBillingTransaction* transaction) override;
    void productPurchaseFailed(kz::KZBillingTransaction* transaction) override;
    void consumeSucceeded(kz::KZBillingTransaction* transaction) override;
    void consumeFailed(kz::KZBillingTransaction* transaction) override;

    // The active pack of the id, or null.
    InAppData* packFor(const std::string& productId) const;
    // Credits the pack; false when nothing was credited.
    bool credit(InAppData* pack);
    void report(InAppData* pack, kz::KZBillingProduct* product);

    pf::Dictionary* m_inAppDict = nullptr;
    pf::Array* m_inAppList = nullptr;
    // The products attached to packs, kept alive here: the bridge drops its
    // list when the next one arrives, and a pack keeps its product when the
    // new list lacks it.
    pf::Dictionary* m_attachedProducts = nullptr;
    // Retained from init() on, so the delegate is cleared on the bridge
    // this manager registered with, whichever goes first at teardown.
    kz::KZBillingManager* m_billing = nullptr;
};
