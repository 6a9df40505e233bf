#pragma once
// Bridge to the store's in-app billing on the Java side (channel "billing"):
// starts billing, lists the products with their localised prices, starts,
// consumes and finishes purchases, restores earlier ones, and keeps the two
// exchange rates the cloud service gives for the store's currency. Outcomes
// go to one delegate.
//
// Purchases can overlap (a restore of several consumables, two quick buys):
// every reported purchase is held, in arrival order, until it is finished.
// Consumes go to the store one at a time, so each consume answer, which names
// nothing, belongs to the oldest consume sent; a transaction whose consume
// failed cannot be finished (it was not credited) and is consumed again when
// the next product list arrives.

#include "pf/scene/Node.h"

#include <deque>
#include <set>
#include <string>

namespace pf {
class Array;
class Dictionary;
} // namespace pf

namespace kz {

class KZBillingManagerDelegate;
class KZBillingProduct;
class KZBillingTransaction;

class KZBillingManager : public pf::Node {
public:
    static constexpr const char* kChannel = "billing";
    static constexpr const char* kCallbackGroup = "KZBillingManager";

    static KZBillingManager* sharedManager();

    ~KZBillingManager() override;
    bool init() override;

    // The last product list in the store's order, and the same by id; null
    // until the first answer. Not copied.
    virtual pf::Array* getProductsList() const { return m_productsList; }
    virtual pf::Dictionary* getProductsDict() const { return m_productsDict; }
    virtual float getAppleRate() const { return m_appleRate; }
    virtual float getEuroRate() const { return m_euroRate; }
    virtual KZBillingManagerDelegate* getDelegate() const { return m_delegate; }
    // Not owned.
    virtual void setDelegate(KZBillingManagerDelegate* delegate) { m_delegate = delegate; }

    // Sends the start message until the store has answered it once.
    void initialize();
    void getProductsInformations();
    // A null id sends no "productId"; a null product does nothing.
    void purchase(const char* productId);
    void purchase(KZBillingProduct* product);
    // Queued behind a consume still waiting for its answer.
    void consume(const char* productId, const char* token);
    // Restored purchases come back as purchase successes.
    void restore();
    // Finishes the current transaction (the one the delegate was last handed)
    // and drops it; nothing without one. Refused, with a log line, while that
    // transaction's consume is pending or failed.
    void finishPurchasedTransaction();

    // Null before the first product list and for an unknown id.
    KZBillingProduct* getProductById(const std::string& productId) const;

    // Transactions reported and not finished yet (tests and diagnostics).
    unsigned int getOpenTransactionCount() const { return static_cast<unsigned int>(m_transactions.size()); }

    void getProductsInformationsCallback(pf::Node* sender, void* data);
    void purchaseSucceededCallback(pf::Node* sender, void* data);
    void purchaseFailedCallback(pf::Node* sender, void* data);
    void initializeCallback(pf::Node* sender, void* data);
    void consumeSucceededCallback(pf::Node* sender, void* data);
    void consumeFailedCallback(pf::Node* sender, void* data);

    // The cloud's rate answers: a boxed float, or null for no change.
    void euroRatesReceived(pf::Ref* object);
    void appleRatesReceived(pf::Ref* object);

private:
    enum class State {
        Open,          // handed to the delegate, no consume asked
        ConsumeQueued, // consume asked, behind another one
        ConsumeSent,   // consume at the store
        Consumed,      // consume succeeded, waiting to be finished
        ConsumeFailed, // not credited; consumed again with the next product list
    };
    struct Held {
        KZBillingTransaction* transaction; // one reference
        State state;
    };
    struct ConsumeRequest {
        std::string productId;
        bool hasProductId;
        std::string token;
        bool hasToken;
        KZBillingTransaction* transaction; // one reference, or null for a purchase not held
    };

    Held* findHeld(const KZBillingTransaction* transaction);
    Held* findToConsume(const char* productId, const char* token);
    // The held purchase the store reports again: same token, or same receipt
    // when neither has a token.
    Held* findSame(const std::string& productId, const char* token, const std::string& receipt);
    void queueConsume(const char* productId, const char* token, KZBillingTransaction* transaction);
    void sendNextConsume();
    void consumeAnswered(void* data, bool succeeded);
    void retryFailedConsumes();
    void setCurrentTransaction(KZBillingTransaction* transaction);

    pf::Array* m_productsList = nullptr;
    pf::Dictionary* m_productsDict = nullptr;
    float m_appleRate = 0.0f;
    float m_euroRate = 0.0f;
    KZBillingManagerDelegate* m_delegate = nullptr;
    bool m_initialized = false;
    KZBillingTransaction* m_currentTransaction = nullptr; // one reference

    std::deque<Held> m_transactions;
    std::deque<ConsumeRequest> m_consumes;
    bool m_consumeInFlight = false;
    // Tokens of purchases already credited and finished this session: a store
    // that reports one again gets it finished again, never credited twice.
    std::set<std::string> m_finishedTokens;
};

} // namespace kz
