/*
 * Checks the JSON that the shared tracker puts on the googleanalytics channel, and the transaction
 * objects it serialises. Calls go through the real tracker, and the bridge peer keeps the raw
 * text, which is compared character by character, so key order and omitted keys are part of the
 * contract. Numbers travel as quoted decimal text, and null arguments leave their key out. The
 * last test covers the transaction alone: its stored fields and its hold on its lines.
 */
#include "googleanalytics/KZGoogleAnalyticsTracker.h"

#include "googleanalytics/KZGoogleAnalyticsTransaction.h"
#include "googleanalytics/KZGoogleAnalyticsTransactionItem.h"
#include "pf/base/Array.h"
#include "pf/base/AutoreleasePool.h"
#include "pf/test/BridgePeer.h"
#include "support/ConsistencyGuard.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

using kz::KZGoogleAnalyticsTracker;
using kz::KZGoogleAnalyticsTransaction;
using kz::KZGoogleAnalyticsTransactionItem;
using pf::test::BridgePeer;

} // namespace

TEST(KZGoogleAnalyticsTracker, OperationsSendTheirKeysWithNumbersAsDecimalText)
{
    KZGoogleAnalyticsTracker* tracker = KZGoogleAnalyticsTracker::sharedTracker();
    // The largest unsigned 64-bit value, 18446744073709551615, fits neither a signed 64-bit
    // integer nor exactly into a double, so a detour through either type would show up in the
    // expected text.
    const unsigned long long largest = ULLONG_MAX;
    // Values are passed by address so that zero differs from absent: &zero sends "value":"0",
    // while a null pointer sends no value key at all.
    const unsigned long long zero = 0;
    const long long minusFive = -5;
    // A case pairs one tracker call with the exact message it must produce. The lambdas capture by
    // reference, so the tracker pointer and the numbers above have to outlive the loop that runs
    // them.
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* raw;
    } cases[] = {
        {"view", [&] { tracker->sendView("Home"); }, R"({"method":"sendView","screen":"Home"})"},
        {"event, category only", [&] { tracker->sendEvent("run", nullptr, nullptr, nullptr); },
         R"({"method":"sendEvent","category":"run"})"},
        {"event, largest value", [&] { tracker->sendEvent("coins", "add", "run_end", &largest); },
         R"({"method":"sendEvent","category":"coins","action":"add","label":"run_end","value":"18446744073709551615"})"},
        {"event, zero value, no category", [&] { tracker->sendEvent(nullptr, "tap", nullptr, &zero); },
         R"({"method":"sendEvent","action":"tap","value":"0"})"},
        {"dimension", [&] { tracker->setCustomDimension(1, "2014-M03-W10-D068"); },
         R"({"method":"setCustomDimension","index":"1","dimension":"2014-M03-W10-D068"})"},
        {"dimension cleared", [&] { tracker->setCustomDimension(4294967295u, nullptr); },
         R"({"method":"setCustomDimension","index":"4294967295"})"},
        {"metric -5", [&] { tracker->setCustomMetric(2, &minusFive); },
         R"({"method":"setCustomMetric","index":"2","metric":"-5"})"},
        {"metric cleared", [&] { tracker->setCustomMetric(2, nullptr); },
         R"({"method":"setCustomMetric","index":"2"})"},
        {"social", [&] { tracker->sendSocial("Facebook", "invite", "friends"); },
         R"({"method":"sendSocial","network":"Facebook","action":"invite","target":"friends"})"},
        {"social without target", [&] { tracker->sendSocial("Facebook", "share", nullptr); },
         R"({"method":"sendSocial","network":"Facebook","action":"share"})"},
    };
    BridgePeer* peer = BridgePeer::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the messages of earlier cases would add up and the size check of one
        // would fail from the second case on.
        peer->clear();
        c.send();
        ASSERT_EQ(peer->sent("googleanalytics").size(), 1u);
        EXPECT_EQ(peer->last()->raw, c.raw);
    }
}

TEST(KZGoogleAnalyticsTracker, TransactionsCarryTheirLinesInOrder)
{
    BridgePeer* peer = BridgePeer::shared();
    KZGoogleAnalyticsTracker* tracker = KZGoogleAnalyticsTracker::sharedTracker();

    // A null affiliation and currency vanish from the message, but the three amounts are still
    // sent as "0" and the empty item list as [].
    KZGoogleAnalyticsTransaction* bare = KZGoogleAnalyticsTransaction::create("t-1", nullptr, nullptr);
    tracker->sendTransaction(bare);
    EXPECT_EQ(peer->last()->raw, R"({"method":"sendTransaction","transaction":{"transactionId":"t-1",)"
                                 R"("revenueMicros":"0","taxMicros":"0","shippingMicros":"0","items":[]}})");

    KZGoogleAnalyticsTransaction* full = KZGoogleAnalyticsTransaction::create("t-2", "Play Store", "EUR");
    // The largest signed 64-bit amount and the negative tax must both arrive unchanged, which
    // rules out clamping and narrowing.
    full->setRevenueMicros(9223372036854775807LL);
    full->setTaxMicros(-1);
    full->setShippingMicros(1490000);
    full->addItem("coins_1", "Coins", "credits", 1490000, 2);
    // A null line is skipped without leaving a gap or a null entry: the items array below holds
    // coins_1 and then bones_1, in the order they were added.
    full->addItem(nullptr);
    full->addItem(KZGoogleAnalyticsTransactionItem::create("bones_1", "Bones", nullptr, 990000, -1));
    tracker->sendTransaction(full);
    EXPECT_EQ(peer->last()->raw,
              R"({"method":"sendTransaction","transaction":{"transactionId":"t-2","affiliation":"Play Store",)"
              R"("currencyCode":"EUR","revenueMicros":"9223372036854775807","taxMicros":"-1",)"
              R"("shippingMicros":"1490000","items":[)"
              R"({"productCode":"coins_1","productName":"Coins","productCategory":"credits",)"
              R"("priceMicros":"1490000","quantity":"2"},)"
              R"({"productCode":"bones_1","productName":"Bones","priceMicros":"990000","quantity":"-1"}]}})");
}

TEST(KZGoogleAnalyticsTracker, ATransactionIsRequired)
{
    BridgePeer* peer = BridgePeer::shared();
    // The guard has to be in scope before the call, because the test expects the missing
    // transaction to surface as a ConsistencyError. The empty channel afterwards shows that the
    // check comes before anything is sent.
    kz::test::ConsistencyGuard guard;
    EXPECT_THROW(KZGoogleAnalyticsTracker::sharedTracker()->sendTransaction(nullptr), kz::test::ConsistencyError);
    EXPECT_TRUE(peer->sent("googleanalytics").empty());
}

TEST(KZGoogleAnalyticsTransaction, KeepsItsFieldsAndOwnsItsLines)
{
    KZGoogleAnalyticsTransaction* transaction = KZGoogleAnalyticsTransaction::create("t-3", "", nullptr);
    // The test takes its own reference because draining the pool below gives up the one left by
    // create; the release at the end balances it.
    transaction->retain();
    transaction->addItem("p", "Product", "cat", 10, 1);
    // After the drain the line added above can only be alive through the transaction, so reading
    // it later proves that the transaction owns it.
    pf::AutoreleasePool::shared().drain();

    EXPECT_EQ(transaction->getTransactionId(), "t-3");
    // An empty affiliation and a null currency stay distinct: the first reads back as "", the
    // second as a null pointer.
    EXPECT_STREQ(transaction->getAffiliation(), "");
    EXPECT_EQ(transaction->getCurrencyCode(), nullptr);
    transaction->setRevenueMicros(5);
    transaction->setTaxMicros(6);
    transaction->setShippingMicros(7);
    EXPECT_EQ(transaction->getRevenueMicros(), 5);
    EXPECT_EQ(transaction->getTaxMicros(), 6);
    EXPECT_EQ(transaction->getShippingMicros(), 7);

    ASSERT_EQ(transaction->getItems()->count(), 1u);
    // The array hands out its elements as a base type, so the cast both recovers the item and
    // checks that addItem stored one of the expected class.
    auto* item = dynamic_cast<KZGoogleAnalyticsTransactionItem*>(transaction->getItems()->objectAtIndex(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getProductCode(), "p");
    EXPECT_STREQ(item->getProductCategory(), "cat");
    item->setProductName("Renamed");
    item->setPriceMicros(20);
    item->setQuantity(3);
    EXPECT_EQ(item->getProductName(), "Renamed");
    EXPECT_EQ(item->getPriceMicros(), 20);
    EXPECT_EQ(item->getQuantity(), 3);
    transaction->release();
}
