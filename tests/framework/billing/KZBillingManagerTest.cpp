/*
 * Drives the billing manager from both ends: the bridge peer plays the store's answers and records
 * what is sent, while the Store delegate reacts to each purchase. A consumable goes from the
 * purchase answer to the delegate, out as a consume, back as a consume answer, and is then
 * credited and finished; a one-time purchase skips the consume. Products have to be listed first,
 * because a purchase of an unknown one is ignored. Consumes leave one at a time, and transactions
 * stay open until finished. Further tests cover the exchange rates and the reading of prices.
 */
#include "billing/KZBillingManager.h"

#include "billing/KZBillingManagerDelegate.h"
#include "billing/KZBillingProduct.h"
#include "billing/KZBillingTransaction.h"
#include "cloud/KZCloudCall.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudRequest.h"
#include "cloud/KZCloudRequestQueue.h"
#include "framework/cloud/CloudTestSupport.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Float.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using kz::KZBillingManager;
using kz::KZBillingProduct;
using kz::KZBillingTransaction;
using pf::test::BridgePeer;

constexpr float kFrame = 1.0f / 60.0f;

// All three have the type "inapp", so the list does not tell consumables apart; the Store below
// does that by id. Micros are millionths of the currency unit: 0,99 € is 990000.
const char* const kProducts = R"({"products":[
    {"productId":"coins1","title":"Coins","description":"500 coins","price":"0,99 €",
     "price_currency_code":"EUR","price_amount_micros":"990000","type":"inapp"},
    {"productId":"bones1","title":"Bones","description":"10 bones","price":"1,99 €",
     "price_currency_code":"EUR","price_amount_micros":"1990000","type":"inapp"},
    {"productId":"coindoubler","title":"Doubler","description":"x2","price":"2,99 €",
     "price_currency_code":"EUR","price_amount_micros":"2990000","type":"inapp"}]})";

// Plays the game's purchase manager: consumable packs are consumed, then
// credited and finished; the others are credited and finished at once; a
// failed consume is finished without credit (as the manager is written).
class Store : public kz::KZBillingManagerDelegate {
public:
    explicit Store(KZBillingManager* billing) : m_billing(billing) {}

    void productsReceived(pf::Array* products) override
    {
        calls.push_back("products " + std::to_string(products->count()));
        if (products->count() > 0) {
            // The array is untyped, so this cast relies on the manager putting nothing but
            // products into it.
            auto* first = static_cast<KZBillingProduct*>(products->objectAtIndex(0));
            // The stored list is replaced only after this call.
            seenDuringProducts = m_billing->getProductById(first->getProductId()) != nullptr;
        }
    }
    // finishPurchasedTransaction() names no transaction. Called from inside a callback it acts on
    // the one being reported, even while the consume of another is still waiting for its answer.
    void productPurchaseSucceeded(KZBillingTransaction* transaction) override
    {
        const std::string id = transaction->getProduct()->getProductId();
        calls.push_back("purchased " + id);
        if (id == "coindoubler") {
            credited.push_back(id + " " + transaction->getToken());
            m_billing->finishPurchasedTransaction();
        } else if (consumeOnPurchase) {
            m_billing->consume(id.c_str(), transaction->getToken());
        }
    }
    void productPurchaseFailed(KZBillingTransaction* transaction) override
    {
        // A failure may come with a null transaction, so the pointer is only tested here and never
        // followed.
        calls.push_back(transaction ? "failed with transaction" : "failed");
    }
    void consumeSucceeded(KZBillingTransaction* transaction) override
    {
        // A purchase can come without a token, and building a std::string from null is undefined,
        // so "-" stands in for it.
        const std::string token = transaction->getToken() ? transaction->getToken() : "-";
        calls.push_back("consumed " + transaction->getProduct()->getProductId() + " " + token);
        credited.push_back(transaction->getProduct()->getProductId() + " " + token);
        m_billing->finishPurchasedTransaction();
    }
    void consumeFailed(KZBillingTransaction* transaction) override
    {
        calls.push_back("consume failed " + transaction->getProduct()->getProductId());
        // The manager refuses this finish and keeps the transaction for another consume. The call
        // is made all the same, so that the refusal is tested.
        m_billing->finishPurchasedTransaction();
    }

    std::vector<std::string> calls;
    std::vector<std::string> credited;
    // When off, consumables stay open after the purchase and the test itself decides when and in
    // what order to consume them.
    bool consumeOnPurchase = true;
    bool seenDuringProducts = false;

private:
    KZBillingManager* m_billing;
};

class KZBillingManagerTest : public testing::Test {
protected:
    // Also run by restartStore() in the middle of a test, so everything it sets up has to stand
    // being replaced.
    void SetUp() override
    {
        peer = BridgePeer::shared();
        cloudtest::startFramework();
        // Removes the messages of the framework's own start, so that the counts in the tests begin
        // at zero.
        peer->clear();
        billing = KZBillingManager::sharedManager();
        store = std::make_unique<Store>(billing);
        billing->setDelegate(store.get());
    }
    void TearDown() override
    {
        // The manager is shared and the store belongs to the fixture, so the pointer is taken back
        // before the store is destroyed. The check after it applies to every test: no dictionary
        // handed to the bridge may be left unreleased.
        billing->setDelegate(nullptr);
        EXPECT_TRUE(peer->unreleasedDictionaries().empty());
    }

    // A new process: nothing held, nothing sent.
    void restartStore()
    {
        // Taken back first, because SetUp() replaces the old Store and nothing may point at it by
        // then.
        billing->setDelegate(nullptr);
        pf::test::resetAll();
        SetUp();
        listProducts();
    }
    // Runs one frame after the reply, so that a test can check the effects as soon as this
    // returns. A null json means an answer without parameters, which the manager treats
    // differently from the empty object of the default.
    void answer(const std::string& callback, const char* json = "{}")
    {
        peer->reply("KZBillingManager::" + callback, json);
        pf::test::step(kFrame);
    }
    // Purchases are ignored until their product is listed, so most tests begin here. The messages
    // and calls caused by the list itself are dropped afterwards.
    void listProducts()
    {
        answer("getProductsInformationsCallback", kProducts);
        peer->clear();
        store->calls.clear();
    }
    // The receipt is made from the token: token "t1" gives "r-t1". Both arguments go into the JSON
    // unescaped, so they must not contain quotes or backslashes.
    void bought(const std::string& productId, const std::string& token)
    {
        answer("purchaseSucceededCallback",
               (R"({"productId":")" + productId + R"(","token":")" + token +
                R"(","signature":"sig","platform":"android","receipt":"r-)" + token + R"("})")
                   .c_str());
    }
    // "method productId token" of every billing message, in order.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> result;
        for (const auto& m : peer->sent("billing")) {
            std::string line = m.method;
            // A key that was not sent is left out of the line, so "consume coins1" and "consume
            // coins1 t1" show whether a token went along.
            if (m.params.isMember("productId")) line += " " + m.params["productId"].asString();
            if (m.params.isMember("token")) line += " " + m.params["token"].asString();
            result.push_back(line);
        }
        return result;
    }

    BridgePeer* peer = nullptr;
    KZBillingManager* billing = nullptr;
    std::unique_ptr<Store> store;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(KZBillingManagerTest, StartsOnceTheStoreAnswersAndThenAsksForProducts)
{
    std::vector<std::pair<std::string, std::string>> expected;
    for (const char* name : {"getProductsInformationsCallback", "purchaseSucceededCallback", "purchaseFailedCallback",
                             "initializeCallback", "consumeSucceededCallback", "consumeFailedCallback"})
        expected.emplace_back("KZBillingManager", std::string("KZBillingManager::") + name);
    std::vector<std::pair<std::string, std::string>> registered;
    // Other classes register callbacks with the same peer, so only the manager's own are kept.
    // Their order is compared too.
    for (const auto& r : peer->registered())
        if (r.first == "KZBillingManager") registered.push_back(r);
    EXPECT_EQ(registered, expected);

    billing->initialize();
    billing->initialize(); // no answer yet: sent again
    EXPECT_EQ(messages(), (Lines{"initialize", "initialize"}));
    // Even an answer without parameters counts as the start. It makes the manager ask for the
    // products, and from then on initialize() sends nothing, so the count stays at 3.
    answer("initializeCallback", nullptr);
    EXPECT_EQ(messages(), (Lines{"initialize", "initialize", "getProductsInformations"}));
    billing->initialize();
    EXPECT_EQ(messages().size(), 3u);
    EXPECT_EQ(peer->sent("billing").at(0).raw, R"({"method":"initialize"})");
}

TEST_F(KZBillingManagerTest, AProductListIsReadEntryByEntry)
{
    EXPECT_EQ(billing->getProductById("coins1"), nullptr);
    EXPECT_EQ(billing->getProductsList(), nullptr);

    answer("getProductsInformationsCallback", R"({"products":[
        {"productId":"a","title":"A","description":"d","price":"0,99 €","price_currency_code":"EUR",
         "price_amount_micros":990000,"type":"inapp"},
        {"productId":"b","type":"subs"},
        "not a product",
        {"productId":"a","title":"A again"},
        {"productId":"c","type":{"nested":true}}]})");
    ASSERT_NE(billing->getProductsList(), nullptr);
    // Of the five entries the plain text is skipped, which leaves 4 in the list. The id "a" occurs
    // twice among them, so the dictionary has 3 keys.
    ASSERT_EQ(billing->getProductsList()->count(), 4u);
    EXPECT_EQ(billing->getProductsDict()->count(), 3u);
    EXPECT_EQ(store->calls, Lines{"products 4"});
    EXPECT_TRUE(pf::LogCapture::androidContains("a product entry is not a dictionary"));

    auto* first = static_cast<KZBillingProduct*>(billing->getProductsList()->objectAtIndex(0));
    EXPECT_EQ(first->getProductId(), "a");
    EXPECT_EQ(first->getTitle(), "A");
    EXPECT_EQ(first->getDescription(), "d");
    EXPECT_EQ(first->getPrice(), "0,99 €");
    EXPECT_EQ(first->getCurrencyCode(), "EUR");
    EXPECT_EQ(first->getPriceAmountMicros(), "990000"); // numbers arrive as their text
    EXPECT_EQ(first->getCurrencySymbol(), "");
    EXPECT_FALSE(first->getIsConsumable());

    // Only the text "inapp" gives the in-app type. Another text, a missing type and a nested
    // object all become Other, and a missing title reads as empty text.
    struct Case {
        unsigned int index;
        const char* id;
        const char* title;
        KZBillingProduct::KZProductType type;
    } cases[] = {{0, "a", "A", KZBillingProduct::KZProductTypeInApp},
                 {1, "b", "", KZBillingProduct::KZProductTypeOther},
                 {2, "a", "A again", KZBillingProduct::KZProductTypeOther},
                 {3, "c", "", KZBillingProduct::KZProductTypeOther}};
    for (const Case& c : cases) {
        auto* p = static_cast<KZBillingProduct*>(billing->getProductsList()->objectAtIndex(c.index));
        EXPECT_EQ(p->getProductId(), c.id) << c.index;
        EXPECT_EQ(p->getTitle(), c.title) << c.index;
        EXPECT_EQ(p->getType(), c.type) << c.index;
    }
    // The dictionary keeps the later of two entries with one id.
    EXPECT_EQ(billing->getProductById("a")->getTitle(), "A again");
}

TEST_F(KZBillingManagerTest, TheDelegateHearsANewListBeforeItReplacesTheOldOne)
{
    // Nothing is stored during the first call, so the delegate's lookup by id fails. During the
    // second it finds the product of the first list.
    answer("getProductsInformationsCallback", kProducts);
    EXPECT_FALSE(store->seenDuringProducts);
    answer("getProductsInformationsCallback", kProducts);
    EXPECT_TRUE(store->seenDuringProducts);

    // No parameters: nothing changes. No "products": an empty list.
    store->calls.clear();
    answer("getProductsInformationsCallback", nullptr);
    EXPECT_TRUE(store->calls.empty());
    EXPECT_EQ(billing->getProductsList()->count(), 3u);
    answer("getProductsInformationsCallback", R"({"products":"none"})");
    answer("getProductsInformationsCallback", R"({"products":[]})");
    EXPECT_EQ(store->calls, (Lines{"products 0", "products 0"}));
    // The empty list really replaces the three products, so an id known before is no longer found.
    EXPECT_EQ(billing->getProductsList()->count(), 0u);
    EXPECT_EQ(billing->getProductById("coins1"), nullptr);
}

TEST_F(KZBillingManagerTest, RequestsCarryOnlyTheKeysGiven)
{
    listProducts();
    billing->purchase("coins1");
    // The cast picks the overload, since a bare nullptr would fit both. A null id is still sent,
    // without its key, whereas a null product sends nothing: seven calls make five messages.
    billing->purchase(static_cast<const char*>(nullptr));
    billing->purchase(billing->getProductById("bones1"));
    billing->purchase(static_cast<KZBillingProduct*>(nullptr)); // nothing
    billing->restore();
    billing->finishPurchasedTransaction(); // no transaction: nothing
    billing->getProductsInformations();
    const auto sent = peer->sent("billing");
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].raw, R"({"method":"purchase","productId":"coins1"})");
    EXPECT_EQ(sent[1].raw, R"({"method":"purchase"})");
    EXPECT_EQ(sent[2].raw, R"({"method":"purchase","productId":"bones1"})");
    EXPECT_EQ(sent[3].raw, R"({"method":"restore"})");
    EXPECT_EQ(sent[4].raw, R"({"method":"getProductsInformations"})");

    // A consume of a purchase the bridge does not hold goes out as asked; its
    // answer reaches nobody.
    peer->clear();
    billing->consume("bones1", nullptr);
    EXPECT_EQ(peer->last()->raw, R"({"method":"consume","productId":"bones1"})");
    answer("consumeSucceededCallback");
    EXPECT_TRUE(store->calls.empty());
    billing->consume(nullptr, "t");
    EXPECT_EQ(peer->last()->raw, R"({"method":"consume","token":"t"})");
    answer("consumeFailedCallback");
    EXPECT_TRUE(store->calls.empty());
}

TEST_F(KZBillingManagerTest, OfflinePurchasesShowTheNetworkAlertAndSendNothing)
{
    listProducts();
    cloudtest::reportNetwork(false);
    billing->purchase("coins1");
    billing->purchase(billing->getProductById("coins1"));
    EXPECT_TRUE(peer->sent("billing").empty());
    const auto alerts = peer->sent("utils", "showAlert");
    // One alert for each attempt, whether the product was given by id or as an object.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].params["title"].asString(), "ERROR_NETWORK");
    EXPECT_EQ(alerts[0].params["description"].asString(), "ERROR_NETWORK");
    EXPECT_EQ(alerts[0].params["buttonTitle"].asString(), "OK");
    EXPECT_TRUE(store->calls.empty());

    // Only the new purchase goes out once the network is back, so the two refused ones were not
    // kept for later.
    cloudtest::reportNetwork(true);
    billing->purchase("coins1");
    EXPECT_EQ(messages(), Lines{"purchase coins1"});
}

TEST_F(KZBillingManagerTest, PurchaseAnswersMissingWhatATransactionNeedsAreIgnored)
{
    listProducts();
    struct Case {
        const char* why;
        const char* json;
    } cases[] = {
        {"no parameters", nullptr},
        {"no product id", R"({"token":"t","platform":"android","receipt":"r"})"},
        {"product not listed", R"({"productId":"unknown","token":"t","platform":"android","receipt":"r"})"},
        {"no platform", R"({"productId":"coins1","token":"t","receipt":"r"})"},
        {"no receipt", R"({"productId":"coins1","token":"t","platform":"android"})"},
        {"receipt of another kind", R"({"productId":"coins1","platform":"android","receipt":{"a":1}})"},
    };
    // Each answer has to leave no trace, neither a call to the delegate nor an open transaction.
    // Token and signature may be missing, as the next test shows, so the last case is refused for
    // its receipt alone.
    for (const Case& c : cases) {
        answer("purchaseSucceededCallback", c.json);
        EXPECT_TRUE(store->calls.empty()) << c.why;
        EXPECT_EQ(billing->getOpenTransactionCount(), 0u) << c.why;
    }

    answer("purchaseFailedCallback", R"({"reason":"cancelled"})");
    // The plain "failed" shows that the delegate got a null transaction; the reason in the answer
    // is not passed on through it.
    EXPECT_EQ(store->calls, Lines{"failed"});
}

TEST_F(KZBillingManagerTest, ATransactionCarriesWhatTheStoreReported)
{
    listProducts();
    store->consumeOnPurchase = false;
    // Only records what it is given and neither consumes nor finishes. Null texts are stored as
    // "(null)", so that a missing token can be told from an empty one.
    struct Seen : Store {
        using Store::Store;
        void productPurchaseSucceeded(KZBillingTransaction* t) override
        {
            product = t->getProduct()->getProductId();
            platform = t->getPlatform();
            receipt = t->getReceipt();
            token = t->getToken() ? t->getToken() : "(null)";
            signature = t->getSignature() ? t->getSignature() : "(null)";
        }
        std::string product, platform, receipt, token, signature;
    } seen(billing);
    billing->setDelegate(&seen);
    // The receipt is itself JSON packed into a text. It has to arrive as that text with its
    // escapes resolved, not as a parsed object.
    answer(
        "purchaseSucceededCallback",
        R"({"productId":"coins1","token":"tok","signature":"sig","platform":"android","receipt":"{\"orderId\":1}"})");
    EXPECT_EQ(seen.product, "coins1");
    EXPECT_EQ(seen.platform, "android");
    EXPECT_EQ(seen.receipt, R"({"orderId":1})");
    EXPECT_EQ(seen.token, "tok");
    EXPECT_EQ(seen.signature, "sig");

    answer("purchaseSucceededCallback", R"({"productId":"bones1","platform":"android","receipt":"r2"})");
    EXPECT_EQ(seen.product, "bones1");
    EXPECT_EQ(seen.token, "(null)");
    EXPECT_EQ(seen.signature, "(null)");
    // seen is destroyed at the end of this body, before TearDown() runs, so the manager must let
    // go of it here.
    billing->setDelegate(store.get());
}

TEST_F(KZBillingManagerTest, AOneTimePurchaseIsCreditedAndFinishedAtOnce)
{
    listProducts();
    bought("coindoubler", "d1");
    EXPECT_EQ(store->credited, Lines{"coindoubler d1"});
    // The finish names the product only, without the token.
    EXPECT_EQ(messages(), Lines{"finish coindoubler"});
    EXPECT_EQ(peer->last()->raw, R"({"method":"finish","productId":"coindoubler"})");
    EXPECT_EQ(billing->getOpenTransactionCount(), 0u);
    billing->finishPurchasedTransaction(); // already finished: nothing more
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(KZBillingManagerTest, OverlappingPurchasesAreEachConsumedCreditedAndFinishedOnce)
{
    listProducts();
    // A restore brings back three consumables, two of them of one product,
    // and a one-time purchase arrives in between.
    bought("coins1", "t1");
    bought("bones1", "t2");
    bought("coindoubler", "t3");
    bought("coins1", "t4");
    // One consume at a time: the others wait for its answer.
    EXPECT_EQ(messages(), (Lines{"consume coins1 t1", "finish coindoubler"}));
    // Open are t1, whose consume is on its way, and t2 and t4, which wait. The one-time purchase
    // t3 needs no consume, so it was finished without waiting behind t1.
    EXPECT_EQ(billing->getOpenTransactionCount(), 3u);

    // The answers carry no token, so each one belongs to the single consume on its way. The first
    // credits and finishes t1 and only then sends the consume of t2; the next does the same for t2
    // and t4.
    answer("consumeSucceededCallback");
    answer("consumeSucceededCallback");
    answer("consumeSucceededCallback");
    EXPECT_EQ(messages(), (Lines{"consume coins1 t1", "finish coindoubler", "finish coins1", "consume bones1 t2",
                                 "finish bones1", "consume coins1 t4", "finish coins1"}));
    EXPECT_EQ(store->credited, (Lines{"coindoubler t3", "coins1 t1", "bones1 t2", "coins1 t4"}));
    EXPECT_EQ(billing->getOpenTransactionCount(), 0u);

    // A fourth answer has no consume waiting for it.
    answer("consumeSucceededCallback");
    EXPECT_EQ(store->credited.size(), 4u);
    EXPECT_TRUE(pf::LogCapture::androidContains("a consume answer with no consume waiting for it"));
}

TEST_F(KZBillingManagerTest, APurchaseReportedAgainWhileBeingConsumedIsCreditedOnce)
{
    listProducts();
    bought("coins1", "t1");
    bought("coins1", "t1"); // the store repeats it before the consume answer
    // The second report has the token of a transaction already being consumed, so it reaches
    // neither the delegate nor the store.
    EXPECT_EQ(store->calls, Lines{"purchased coins1"});
    EXPECT_EQ(messages(), Lines{"consume coins1 t1"});
    answer("consumeSucceededCallback");
    EXPECT_EQ(store->credited, Lines{"coins1 t1"});

    // Finished now: a later report of the same purchase is finished again,
    // never credited a second time; a new token is a purchase of its own.
    peer->clear();
    bought("coins1", "t1");
    EXPECT_EQ(store->credited, Lines{"coins1 t1"});
    EXPECT_EQ(messages(), Lines{"finish coins1"});
    bought("coins1", "t2");
    EXPECT_EQ(store->calls.back(), "purchased coins1");
}

TEST_F(KZBillingManagerTest, APurchaseTheDelegateDidNotActOnIsOfferedAgainNotDoubled)
{
    listProducts();
    billing->setDelegate(nullptr); // the purchase manager is not ready yet
    bought("coins1", "t1");
    // Without a delegate the purchase is kept open, not lost. When the store reports the same
    // token again, the open transaction is offered once more and no second one is added, so the
    // count stays at 1.
    EXPECT_EQ(billing->getOpenTransactionCount(), 1u);
    billing->setDelegate(store.get());
    bought("coins1", "t1");
    EXPECT_EQ(billing->getOpenTransactionCount(), 1u);
    EXPECT_EQ(store->calls, Lines{"purchased coins1"});
    answer("consumeSucceededCallback");
    EXPECT_EQ(store->credited, Lines{"coins1 t1"});
    EXPECT_EQ(billing->getOpenTransactionCount(), 0u);
}

TEST_F(KZBillingManagerTest, AFailedConsumeIsNeverFinishedAndIsConsumedAgainWithTheNextList)
{
    listProducts();
    bought("coins1", "t1");
    bought("bones1", "t2");
    // The failure concerns coins1 only. The queue moves on to bones1, so both are still open: one
    // kept for a later try, one with its consume on its way.
    answer("consumeFailedCallback");
    // The delegate's finish after the failure is refused: nothing credited.
    EXPECT_EQ(messages(), (Lines{"consume coins1 t1", "consume bones1 t2"}));
    EXPECT_TRUE(pf::LogCapture::androidContains("the consume of coins1 failed; kept until a consume succeeds"));
    EXPECT_EQ(billing->getOpenTransactionCount(), 2u);

    answer("consumeSucceededCallback");
    // This answer goes to bones1, the consume sent last. The failed coins1 does not take it.
    EXPECT_EQ(store->credited, Lines{"bones1 t2"});
    EXPECT_EQ(billing->getOpenTransactionCount(), 1u);

    // Back in the foreground the product list comes again: the store is asked
    // to consume the failed one once more.
    peer->clear();
    answer("getProductsInformationsCallback", kProducts);
    EXPECT_EQ(messages(), Lines{"consume coins1 t1"});
    answer("consumeSucceededCallback");
    EXPECT_EQ(store->credited, (Lines{"bones1 t2", "coins1 t1"}));
    EXPECT_EQ(messages(), (Lines{"consume coins1 t1", "finish coins1"}));
    EXPECT_EQ(billing->getOpenTransactionCount(), 0u);
}

TEST_F(KZBillingManagerTest, ConsumesForPurchasesAlreadyBeingConsumedAreNotSentTwice)
{
    listProducts();
    bought("coins1", "t1");
    // The delegate has already sent this consume from its purchase callback, and no other coins1
    // purchase is open that the second request could be for.
    billing->consume("coins1", "t1"); // asked twice
    EXPECT_EQ(messages(), Lines{"consume coins1 t1"});
    EXPECT_TRUE(pf::LogCapture::androidContains("every purchase of coins1 is already being consumed"));
    // Nor may the transaction be finished before its consume has answered.
    billing->finishPurchasedTransaction();
    EXPECT_EQ(messages(), Lines{"consume coins1 t1"});
    answer("consumeSucceededCallback");
    EXPECT_EQ(store->credited, Lines{"coins1 t1"});
}

TEST_F(KZBillingManagerTest, ConsumesAreMatchedByTokenThenByAge)
{
    listProducts();
    // Keeps the delegate from consuming, which leaves three open purchases of one product that
    // differ only in token and age.
    store->consumeOnPurchase = false;
    bought("coins1", "a");
    bought("coins1", "b");
    bought("coins1", "c");
    billing->consume("coins1", "b");
    billing->consume("coins1", nullptr); // the oldest still waiting: a
    billing->consume("coins1", "x");     // no such token: the oldest left, c
    // The consume of b is on its way and those of a and c are queued behind it, so the credits
    // follow the order of the requests, b, a, c, and not the order of purchase.
    answer("consumeSucceededCallback");
    answer("consumeSucceededCallback");
    answer("consumeSucceededCallback");
    EXPECT_EQ(store->credited, (Lines{"coins1 b", "coins1 a", "coins1 c"}));
    EXPECT_EQ(billing->getOpenTransactionCount(), 0u);
}

TEST_F(KZBillingManagerTest, RatesComeFromTheCloudsNotificationsOnceStarted)
{
    pf::NotificationCenter* centre = pf::NotificationCenter::shared();
    const char* euro = kz::KZCloudConnector::kGetEuroRatesReceivedNotification;
    const char* apple = kz::KZCloudConnector::kGetAppleRatesReceivedNotification;
    centre->postNotification(euro, pf::Float::create(2.0f));
    EXPECT_FLOAT_EQ(billing->getEuroRate(), 0.0f); // not listened to before the start

    billing->initialize();
    billing->initialize();
    // A second initialize() before the store has answered sends its message again but must not add
    // a second observer, which would handle each rate twice.
    EXPECT_EQ(centre->observerCount(euro), 1u);
    EXPECT_EQ(centre->observerCount(apple), 1u);
    centre->postNotification(euro, pf::Float::create(1.08f));
    centre->postNotification(apple, pf::Float::create(0.7f));
    // No object, or one of another kind: the rates stay.
    centre->postNotification(euro);
    // The text reads like a rate but is a String and not a Float, so the type of the object
    // decides and 0.7 stays.
    centre->postNotification(apple, pf::String::create("0.9"));
    EXPECT_FLOAT_EQ(billing->getEuroRate(), 1.08f);
    EXPECT_FLOAT_EQ(billing->getAppleRate(), 0.7f);
}

TEST_F(KZBillingManagerTest, SeededStoreSessionsCreditEveryPurchaseExactlyOnce)
{
    // A store that sells, restores, fails consumes now and then and lists its
    // products again, in a seeded random order. Whatever the order, every
    // purchase ends credited once and finished once, never finished before
    // its credit, and at most one consume waits for its answer at any time.
    const char* const products[] = {"coins1", "bones1", "coindoubler"};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        restartStore();
        // The standard fixes the output of mt19937, and taking remainders avoids the distribution
        // classes, whose results may differ between libraries. A failing seed from the trace
        // therefore plays the same session again.
        std::mt19937 random(seed);
        struct Pending {
            std::string productId;
            std::string token;
        };
        std::vector<Pending> pending; // bought and not yet consumed or finished, as the store sees it
        std::set<std::string> sold;
        // The number of consumes answered so far, which is also the index of the next one in the
        // peer's log. This works because the log is not cleared during a session.
        std::size_t answered = 0;
        auto consumesSent = [&] { return peer->sent("billing", "consume"); };
        auto answerConsume = [&](bool success) {
            const auto sent = consumesSent();
            // At most one consume may be unanswered. A failed ASSERT leaves only this lambda, not
            // the test.
            ASSERT_LE(sent.size() - answered, 1u);
            if (sent.size() == answered) return;
            const std::string token = sent[answered++].params["token"].asString();
            // The store forgets a purchase only when its consume succeeds. After a failure it
            // stays in pending, so a later restore can report it again.
            if (success)
                pending.erase(
                    std::remove_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.token == token; }),
                    pending.end());
            answer(success ? "consumeSucceededCallback" : "consumeFailedCallback");
        };
        for (int step = 0; step < 150; ++step) {
            // Two of the six draws buy something, so purchases come in faster than any other event
            // and overlap often.
            switch (random() % 6) {
            case 0:
            case 1: {
                // Seed and step make the token unique: step 17 of seed 3 gives "s3-17".
                const std::string token = "s" + std::to_string(seed) + "-" + std::to_string(step);
                const std::string productId = products[random() % 3];
                sold.insert(productId + " " + token);
                pending.push_back({productId, token});
                bought(productId, token);
                break;
            }
            case 2: // a restore brings one back
                if (!pending.empty()) {
                    // The one drawn may be waiting, on its way or failed. In each of these states
                    // a repeated report must not lead to a second credit.
                    const Pending& p = pending[random() % pending.size()];
                    bought(p.productId, p.token);
                }
                break;
            case 3:
                answerConsume(true);
                break;
            case 4:
                // Fails about half the time. Together with the draw before it, roughly one consume
                // answer in four is a failure.
                answerConsume(random() % 2 == 0);
                break;
            case 5:
                answer("getProductsInformationsCallback", kProducts);
                break;
            }
            // A one-time purchase is done once the store has its finish.
            for (const auto& m : peer->sent("billing", "finish"))
                if (m.params["productId"].asString() == "coindoubler")
                    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                                 [](const Pending& p) { return p.productId == "coindoubler"; }),
                                  pending.end());
        }
        // Back online for good: the store answers everything until nothing is open.
        for (int round = 0; round < 1000 && billing->getOpenTransactionCount() > 0; ++round) {
            // The list comes first because it sends failed consumes out again; the answer after it
            // then settles one. The 1000 rounds only keep a stuck transaction from looping
            // forever.
            answer("getProductsInformationsCallback", kProducts);
            answerConsume(true);
        }
        EXPECT_EQ(billing->getOpenTransactionCount(), 0u);
        // A multiset keeps repeats, so a purchase credited twice makes the comparison fail, just
        // as a missing one does.
        std::multiset<std::string> credited(store->credited.begin(), store->credited.end());
        EXPECT_EQ(credited, std::multiset<std::string>(sold.begin(), sold.end()));
        // The count can match because a restore draws from pending only. Reporting a finished
        // purchase again would send a further finish for it.
        EXPECT_EQ(peer->sent("billing", "finish").size(), sold.size());
    }
}

namespace {

// The game's cloud connector, made the active one as the game's is.
class ActiveCloud : public kz::KZCloudConnector {
public:
    ActiveCloud()
        : KZCloudConnector("app", "key", "2.1", kArchDevelopment, "", "billingqueue.data", "0123456789", false)
    {
        setActiveConnector(this);
    }
    // "method currency" of every queued call.
    Lines calls() const
    {
        // A request can hold several calls, so they are flattened into one list in queue order. A
        // call without a currency shows as its method and a blank.
        Lines result;
        for (const kz::KZCloudRequest& request : getqueue()->getRequests())
            for (const kz::KZCloudCall& call : request.getCalls())
                result.push_back(call.getMethod() + " " + call.getParams()["currency"].asString());
        return result;
    }
};

} // namespace

TEST_F(KZBillingManagerTest, TheFirstProductsCurrencyAsksTheCloudForItsRates)
{
    // Offline, so the calls stay in the queue where the test can read them.
    cloudtest::reportNetwork(false);
    bimtest::TempDir dir;
    // Points the writable path at a temporary directory before the connector exists, so that files
    // it writes there stay out of the real one.
    pf::FileUtils::shared()->setWritablePath(dir.slashPath());
    auto* cloud = new ActiveCloud();
    ASSERT_EQ(kz::KZCloudConnector::getActiveConnector(), cloud);
    // Calls may already be queued at this point, so the checks compare with this state and not
    // with an empty queue.
    const Lines before = cloud->calls();

    // An empty list has no first product and so no currency to ask about.
    answer("getProductsInformationsCallback", R"({"products":[]})");
    EXPECT_EQ(cloud->calls(), before);
    answer("getProductsInformationsCallback", R"({"products":[{"productId":"a","price_currency_code":"JPY"},
                                                             {"productId":"b","price_currency_code":"EUR"}]})");
    Lines expected = before;
    // Both rates are asked for in JPY, the currency of the first product; the EUR of the second
    // adds no call.
    expected.push_back("getAppleRates JPY");
    expected.push_back("getEuroRates JPY");
    EXPECT_EQ(cloud->calls(), expected);
}

TEST(KZBillingProduct, PriceMicrosReadAs64BitNumbers)
{
    // 3500000000 does not fit into 32 signed bits, whose limit is 2147483647. Leading blanks are
    // skipped and digits count up to the first other character, so "12abc" gives 12. The twenty
    // digits exceed even 64 bits and give 0, not the largest value.
    struct Case {
        const char* text;
        int64_t micros;
    } cases[] = {{"990000", 990000},
                 {"0", 0},
                 {"", 0},
                 {"abc", 0},
                 {"3500000000", 3500000000},
                 {"-5", -5},
                 {"12abc", 12},
                 {"99999999999999999999", 0},
                 {"  42", 42}};
    for (const Case& c : cases) {
        KZBillingProduct* product = KZBillingProduct::create();
        product->setPriceAmountMicros(c.text);
        EXPECT_EQ(product->getPriceAmountMicrosValue(), c.micros) << '"' << c.text << '"';
    }
}
