// Store purchases: the pack catalogue and its shop order, store products and
// prices, the pack for a shortfall, crediting coins, bones and the coin
// doubler through the billing bridge's Java side, the reports of a purchase,
// overlapping purchases credited once each, failed consumes kept, and a
// purchase saved and synchronised with the loopback cloud service.

#include "Economy/InAppManager.h"

#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "Economy/InAppData.h"
#include "billing/KZBillingManager.h"
#include "billing/KZBillingProduct.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudConnectorSettings.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "insights/KZInsightsEventQueue.h"
#include "network/KZHTTPClient.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Array.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "support/TempDir.h"
#include "support/server/CloudService.h"
#include "support/server/HttpSettle.h"
#include "support/server/ScriptedServer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using pf::test::BridgePeer;
using Lines = std::vector<std::string>;

// These ids have to match active packs of the default data. The tests rely on their values too:
// 5000 coins for kCoins1, 12000 coins for kCoins2 and 10 bones for kBones1.
const char* const kCoins1 = "com.vantelo.coins.pack.tundrabolt.1";
const char* const kCoins2 = "com.vantelo.coins.pack.tundrabolt.2";
const char* const kBones1 = "com.vantelo.bones.pack.tundrabolt.1";
const char* const kDoubler = "com.vantelo.pack.coindoubler";

using gametest::parse;

// The text is joined without any escaping, so arguments must not contain quotes or backslashes.
// The micros travel as a JSON string, which lets a test pass unreadable text such as "price".
std::string product(const std::string& id, const std::string& price, const std::string& micros,
                    const std::string& currency = "EUR")
{
    return R"({"productId":")" + id + R"(","title":"t","description":"d","price":")" + price +
           R"(","price_currency_code":")" + currency + R"(","price_amount_micros":")" + micros + R"(","type":"inapp"})";
}

std::string productList(const std::vector<std::string>& products)
{
    // A comma goes before each entry except the first, so an empty vector still gives valid JSON
    // with an empty list.
    std::string text = R"({"products":[)";
    for (std::size_t i = 0; i < products.size(); ++i)
        text += (i ? "," : "") + products[i];
    return text + "]}";
}

// The default packs' store products, prices in euros.
std::string defaultProducts()
{
    return productList({product(kCoins1, "0,99 €", "990000"), product(kCoins2, "1,99 €", "1990000"),
                        product(kBones1, "0,99 €", "990000"), product(kDoubler, "2,99 €", "2990000")});
}

// Runs the manager against a recorded bridge. Tests play the Java side with answer() and bought(),
// then compare the messages the game sent, the notifications caught by the spy and the balances in
// the game manager.
class InAppManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        peer = BridgePeer::shared();
        environment = std::make_unique<gametest::GameEnvironment>();
        document = BGameSaveDocument::sharedDocument();
        document->load();
        game = BGameManager::sharedBManager();
        manager = InAppManager::sharedManager();
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            if (name != InAppManager::kProductPurchaseSucceededNotification) return;
            // An object that is not a billing product is recorded as "null", so a wrong payload
            // shows up as a failed comparison instead of a crash.
            auto* posted = dynamic_cast<kz::KZBillingProduct*>(object);
            purchaseNotifications.push_back(posted ? posted->getProductId() : "null");
        });
    }

    void TearDown() override
    {
        // The spy captures this fixture, so it has to go before the fixture does; a later post
        // would otherwise call into a destroyed object.
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        // Holds for each test of the fixture: a dictionary handed over the bridge and not released
        // fails the test here.
        EXPECT_TRUE(peer->unreleasedDictionaries().empty());
    }

    // The catalogue built, billing started and the store's product list in.
    void start(const std::string& products = defaultProducts())
    {
        // The order follows a real start: init builds the catalogue and asks billing to
        // initialize, then the two answers arrive. Packs set by a test must therefore be in the
        // document before this call. Clearing the peer at the end drops the start-up messages, so
        // tests compare only their own.
        manager->init();
        answer("initializeCallback", nullptr);
        answer("getProductsInformationsCallback", products);
        peer->clear();
    }

    void answer(const std::string& callback, const char* json = "{}")
    {
        // One frame is stepped after the reply, so callers can check the outcome on the next line.
        peer->reply("KZBillingManager::" + callback, json);
        pf::test::step(gametest::kFrame);
    }
    // A null answer, as for initializeCallback, picks the const char* overload; building a
    // std::string from a null pointer would be undefined.
    void answer(const std::string& callback, const std::string& json) { answer(callback, json.c_str()); }

    // Reports a purchase only; the consume answer is left to the test. The token tells apart two
    // purchases of the same product, and the receipt is made from it: token "t1" gives receipt
    // "r-t1".
    void bought(const std::string& productId, const std::string& token)
    {
        answer("purchaseSucceededCallback", R"({"productId":")" + productId + R"(","token":")" + token +
                                                R"(","signature":"sig","platform":"android","receipt":"r-)" + token +
                                                R"("})");
    }

    // "method productId token" of the billing messages, in order.
    Lines billingMessages() const
    {
        // Covers what was sent since the peer was last cleared. Absent parameters are skipped, so
        // a restore gives just "restore" while a consume gives "consume", the product id and the
        // token.
        Lines lines;
        for (const auto& m : peer->sent("billing")) {
            std::string line = m.method;
            if (m.params.isMember("productId")) line += " " + m.params["productId"].asString();
            if (m.params.isMember("token")) line += " " + m.params["token"].asString();
            lines.push_back(line);
        }
        return lines;
    }

    std::size_t insightsEvents() const
    {
        // Used as a before and after count: the tests compare differences and don't assume that
        // the queue starts empty.
        return kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents().size();
    }

    // Takes effect in the catalogue only when init runs afterwards.
    void setPacks(const std::string& json) { document->setPacks(parse(json)); }

    BridgePeer* peer = nullptr;
    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameSaveDocument* document = nullptr;
    BGameManager* game = nullptr;
    InAppManager* manager = nullptr;
    Lines purchaseNotifications;
};

InAppData* packAt(pf::Array* list, unsigned int index)
{
    // The cast is unchecked, so callers compare the list's count with what they expect before they
    // index into it.
    return static_cast<InAppData*>(list->objectAtIndex(index));
}

} // namespace

TEST_F(InAppManagerTest, TheCatalogueHoldsActivePacksInShopOrderIndexedAmongAllRows)
{
    // Rows without "iid" take their place among all rows, inactive ones too.
    setPacks(R"([
        {"active":false,"productId":"p.off","credits":1,"type":1,"rowIndex":1},
        {"active":true,"productId":"p.late","credits":500,"type":1,"rowIndex":9},
        {"active":true,"productId":"p.first","credits":10,"type":2,"rowIndex":2},
        {"active":true,"productId":"p.kept","credits":50,"type":1,"rowIndex":5,"iid":40},
        {"active":true,"productId":"p.late","credits":700,"type":1,"rowIndex":7},
        "not a row",
        {"active":true,"productId":"p.odd","credits":1,"type":1,"rowIndex":20,"iid":"seven"}])");
    EXPECT_EQ(manager->getInAppList()->count(), 0u) << "nothing is loaded before init";
    manager->init();

    pf::Array* list = manager->getInAppList();
    ASSERT_EQ(list->count(), 5u);
    // Shop order follows rowIndex: 2, 5, 7, 9, then 20. The two rows for p.late both stay in the
    // list, the one worth 700 ahead of the one worth 500.
    const Lines ids = {packAt(list, 0)->getProductId(), packAt(list, 1)->getProductId(),
                       packAt(list, 2)->getProductId(), packAt(list, 3)->getProductId()};
    EXPECT_EQ(ids, (Lines{"p.first", "p.kept", "p.late", "p.late"}));
    // Without a usable "iid" the index is the row's zero-based place in the full array. p.first is
    // at place 2 behind an inactive row, and p.late worth 700 is at place 4; p.kept carries its
    // own index, 40.
    EXPECT_EQ(packAt(list, 0)->getIndex(), 2);
    EXPECT_EQ(packAt(list, 1)->getIndex(), 40);
    EXPECT_EQ(packAt(list, 2)->getValue(), 700);
    EXPECT_EQ(packAt(list, 2)->getIndex(), 4);
    // The text row at place 5 is skipped but still counted, which puts p.odd at 6.
    EXPECT_EQ(packAt(list, 4)->getIndex(), 6) << "an index of the wrong kind counts as none";

    pf::Dictionary* dict = manager->getInAppDict();
    // Five packs but four keys, because both p.late rows share one.
    EXPECT_EQ(dict->count(), 4u);
    EXPECT_EQ(dict->objectForKey("p.off"), nullptr);
    // Later means later in the document, not in the shop: the row worth 700 comes first in shop
    // order, yet it wins because it stands after the row worth 500.
    EXPECT_EQ(static_cast<InAppData*>(dict->objectForKey("p.late"))->getValue(), 700)
        << "a later row of the same product replaces the earlier in the dictionary";
    // The computed index lives on the pack object only. Writing it back would turn a position into
    // a fixed id in the document.
    EXPECT_FALSE(document->getPacks()[1].isMember("iid")) << "the document's rows stay as they were";
    EXPECT_TRUE(pf::LogCapture::androidContains("pack row 5 is not an object"));

    // Billing starts and this manager hears its outcomes.
    EXPECT_EQ(billingMessages(), Lines{"initialize"});
    // Without a delegate the purchase callbacks would have no listener, and nothing would be
    // credited.
    ASSERT_NE(kz::KZBillingManager::sharedManager()->getDelegate(), nullptr);
}

TEST_F(InAppManagerTest, TheNearestPackCoversTheShortfallWithTheSmallestValue)
{
    // Two packs share the value 1200 to test ties, and the bones pack is smaller than any coin
    // pack, so a search that ignored the currency would return it.
    setPacks(R"([
        {"active":true,"productId":"c500","credits":500,"type":1,"rowIndex":1},
        {"active":true,"productId":"c1200a","credits":1200,"type":1,"rowIndex":2},
        {"active":true,"productId":"b10","credits":10,"type":2,"rowIndex":3},
        {"active":true,"productId":"c1200b","credits":1200,"type":1,"rowIndex":4}])");
    EXPECT_EQ(manager->getNearCreditsPack(10, kCreditsShopTypeCoins), nullptr) << "an empty catalogue has none";
    manager->init();

    struct Case {
        int amount;
        CreditsShopType type;
        const char* expected; // null: none
    };
    // For 600 coins the 500 pack is too small and both 1200 packs qualify, so the tie goes to
    // c1200a with rowIndex 2. A shortfall of 1201 is above the largest coin pack and gives null,
    // which callers have to handle.
    const Case cases[] = {
        {600, kCreditsShopTypeCoins, "c1200a"}, // equal values: the first in shop order
        {500, kCreditsShopTypeCoins, "c500"},   // exactly the value qualifies
        {0, kCreditsShopTypeCoins, "c500"},     // nothing missing: the smallest pack
        {1201, kCreditsShopTypeCoins, nullptr}, // above every pack
        {5, kCreditsShopTypeBones, "b10"},
        {11, kCreditsShopTypeBones, nullptr},
        {1, static_cast<CreditsShopType>(3), nullptr}, // a currency without packs
    };
    for (const Case& c : cases) {
        InAppData* pack = manager->getNearCreditsPack(c.amount, c.type);
        if (!c.expected) {
            EXPECT_EQ(pack, nullptr) << c.amount << " of " << c.type;
        } else {
            // An assertion, not an expectation, because the next line dereferences the pack.
            ASSERT_NE(pack, nullptr) << c.amount << " of " << c.type;
            EXPECT_EQ(pack->getProductId(), c.expected) << c.amount << " of " << c.type;
        }
    }
}

TEST_F(InAppManagerTest, StoreProductsAttachToTheirPacksAndStayWhenALaterListLacksThem)
{
    // The list holds one known product and one that belongs to no pack. The unknown one must not
    // disturb the matching, and kCoins2 is left without a product on purpose.
    start(productList({product(kCoins1, "0,99 €", "990000"), product("not.a.pack", "9 €", "9000000")}));
    auto* coins1 = static_cast<InAppData*>(manager->getInAppDict()->objectForKey(kCoins1));
    auto* coins2 = static_cast<InAppData*>(manager->getInAppDict()->objectForKey(kCoins2));
    ASSERT_NE(coins1, nullptr);
    ASSERT_NE(coins1->getProduct(), nullptr);
    EXPECT_EQ(coins1->getDisplayedPrice(), "0,99 €");
    EXPECT_EQ(coins2->getProduct(), nullptr);
    // A pack without a store product shows an empty price, so callers need no null check just to
    // display it.
    EXPECT_EQ(coins2->getDisplayedPrice(), "");

    // The bridge drops its previous list; the pack keeps a live product.
    answer("getProductsInformationsCallback", productList({product(kCoins2, "1,99 €", "1990000")}));
    // Two lists without kCoins1 have now arrived, the last one empty. The pack must hold the
    // product by itself, since the bridge no longer does.
    answer("getProductsInformationsCallback", R"({"products":[]})");
    ASSERT_NE(coins1->getProduct(), nullptr);
    EXPECT_EQ(coins1->getProduct()->getPrice(), "0,99 €");
    EXPECT_EQ(coins2->getDisplayedPrice(), "1,99 €");

    // Every network status change asks the store again.
    peer->clear();
    peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":true})");
    pf::test::step(gametest::kFrame);
    // The peer was cleared just before, so exactly one request comes from the status change.
    EXPECT_EQ(billingMessages(), Lines{"getProductsInformations"});
}

TEST_F(InAppManagerTest, AConsumablePackIsCreditedOnceTheConsumeSucceedsAndThenFinished)
{
    start();
    // Balances are compared with their starting value, which keeps the test independent of what
    // the default data grants.
    const int coins = game->getCoinCount();
    bought(kCoins1, "t1");
    // The coins wait for the consume answer: crediting here already would pay out a purchase whose
    // consume may still fail.
    EXPECT_EQ(billingMessages(), Lines{"consume " + std::string(kCoins1) + " t1"});
    EXPECT_EQ(game->getCoinCount(), coins) << "nothing before the consume answer";
    EXPECT_TRUE(purchaseNotifications.empty());

    answer("consumeSucceededCallback");
    EXPECT_EQ(game->getCoinCount(), coins + 5000);
    EXPECT_EQ(purchaseNotifications, Lines{kCoins1});
    // The log was not cleared in between, so the full sequence shows: finish is sent only after
    // the consume succeeded and the coins were credited.
    EXPECT_EQ(billingMessages(), (Lines{"consume " + std::string(kCoins1) + " t1", "finish " + std::string(kCoins1)}));
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 0u);

    // The bones pack credits bones, not coins.
    const int bones = game->getBoneCount();
    bought(kBones1, "t2");
    answer("consumeSucceededCallback");
    // The coin balance still stands at the first purchase's 5000, so the pack's type picks the
    // currency.
    EXPECT_EQ(game->getBoneCount(), bones + 10);
    EXPECT_EQ(game->getCoinCount(), coins + 5000);
}

TEST_F(InAppManagerTest, APurchaseReportsItsPriceEverywhere)
{
    // One row gives the store's micros and the same price in the form each report carries: micros,
    // a two-decimal text and hundredths of the currency unit.
    struct Case {
        const char* micros;
        const char* revenueMicros; // as the web-analytics message carries it
        const char* priceText;
        const char* adjustRevenue;
    };
    // Micros are millionths: 990000 / 1000000 is 0.99, and 0.99 * 100 is the 99.000000 sent as
    // revenue. Zero, negative and unreadable prices fall back to 1.0, so they are reported as
    // 1000000 micros. The last row needs 64-bit arithmetic, as a signed 32-bit value ends at
    // 2147483647.
    const Case cases[] = {
        {"990000", "990000", "0.99", "99.000000"},
        {"0", "1000000", "1.00", "100.000000"},     // no price: 1.0
        {"price", "1000000", "1.00", "100.000000"}, // unreadable: 1.0
        {"-20000", "1000000", "1.00", "100.000000"},
        // 3,000,000 won: far beyond 32 bits of micros.
        {"3000000000000", "3000000000000", "3000000.00", "300000000.000000"},
    };
    start();
    int token = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.micros);
        // A new product list replaces the product attached to the pack, so one catalogue serves
        // all the cases.
        answer("getProductsInformationsCallback", productList({product(kCoins1, "x", c.micros, "KRW")}));
        auto* pack = static_cast<InAppData*>(manager->getInAppDict()->objectForKey(kCoins1));
        // The source becomes part of the screen name checked below, "app/play/shop/success".
        pack->setPurchaseSource("shop");
        // Both the event count and the peer's log are reset per case, before the purchase, so each
        // expected count covers one purchase only.
        const std::size_t events = insightsEvents();
        peer->clear();
        // A new token each time makes every case a purchase of its own rather than a repeat of the
        // one before.
        bought(kCoins1, "t" + std::to_string(++token));
        answer("consumeSucceededCallback");

        const auto transactions = peer->sent("googleanalytics", "sendTransaction");
        ASSERT_EQ(transactions.size(), 1u);
        const Json::Value& transaction = transactions[0].params["transaction"];
        EXPECT_EQ(transaction["revenueMicros"].asString(), c.revenueMicros) << transactions[0].raw;
        EXPECT_EQ(transaction["currencyCode"].asString(), "KRW");
        ASSERT_EQ(transaction["items"].size(), 1u);
        EXPECT_EQ(transaction["items"][0]["productCode"].asString(), kCoins1);
        // The transaction has a single item, whose price must equal the total revenue.
        EXPECT_EQ(transaction["items"][0]["priceMicros"].asString(), c.revenueMicros);

        const auto views = peer->sent("googleanalytics", "sendView");
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].params["screen"].asString(), "app/play/shop/success") << views[0].raw;
        EXPECT_EQ(peer->sent("googleanalytics", "setCustomDimension").size(), 2u);

        const auto notified = peer->sent("appsflyer", "notify");
        ASSERT_EQ(notified.size(), 1u);
        EXPECT_EQ(notified[0].params["appId"].asString(), InAppManager::getAttributionAppKey());
        EXPECT_EQ(notified[0].params["event"].asString(), kCoins1);
        EXPECT_EQ(notified[0].params["value"].asString(), c.priceText);

        const auto revenues = peer->sent("adjustio", "trackRevenue");
        ASSERT_EQ(revenues.size(), 1u);
        EXPECT_EQ(revenues[0].params["revenue"].asString(), c.adjustRevenue);

        // The coins credited through the game rules bring their earn event.
        ASSERT_EQ(insightsEvents(), events + 2);
        const auto& queued = kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents();
        // The position equal to the earlier count is the first new event. The earn event comes
        // first because the coins are credited before the payment is reported.
        EXPECT_EQ(queued[events].getEID(), kz::KZInsightsEventFactory::kEarn);
        const kz::KZInsightsEvent& event = queued.back();
        // The payment event's id is a base plus the pack's index, so changing a pack's index also
        // changes the id it is reported under.
        EXPECT_EQ(event.getEID(), kz::KZInsightsEventFactory::kPayment + pack->getIndex());
        EXPECT_NE(event.getEV().toStyledString().find(c.priceText), std::string::npos) << event.getEV();
    }
}

TEST_F(InAppManagerTest, TheCoinDoublerIsCreditedOnceAndAnOwnedOneReportsNothing)
{
    start();
    ASSERT_FALSE(game->getHasPermanentCoinsDoubler());
    bought(kDoubler, "d1");
    // No consume answer was played: a pack that is not consumable is credited as soon as the
    // purchase arrives.
    EXPECT_TRUE(game->getHasPermanentCoinsDoubler());
    EXPECT_EQ(billingMessages(), Lines{"finish " + std::string(kDoubler)}) << "not consumable: no consume";
    EXPECT_EQ(peer->sent("appsflyer").size(), 1u);

    // Restored later while owned: the notification only, then finished.
    peer->clear();
    const std::size_t events = insightsEvents();
    std::string saveBefore;
    bool suspect = false;
    // The save text is taken after the first purchase and compared whole at the end, to show that
    // the restored one leaves it unchanged.
    ASSERT_TRUE(gametest::readSave(environment->savePath(), saveBefore, suspect));
    game->setHasPermanentCoinsDoubler(true);
    bought(kDoubler, "d2");
    // The spy's list is not cleared with the peer, so it holds both purchases: listeners are told
    // about the restored doubler as well.
    EXPECT_EQ(purchaseNotifications, (Lines{kDoubler, kDoubler}));
    // Even with nothing to credit the transaction has to be finished, or it would stay open at the
    // bridge.
    EXPECT_EQ(billingMessages(), Lines{"finish " + std::string(kDoubler)});
    EXPECT_TRUE(peer->sent("googleanalytics").empty());
    EXPECT_TRUE(peer->sent("appsflyer").empty());
    EXPECT_TRUE(peer->sent("adjustio").empty());
    EXPECT_EQ(insightsEvents(), events);
    std::string saveAfter;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), saveAfter, suspect));
    EXPECT_EQ(saveAfter, saveBefore) << "no save";
}

TEST_F(InAppManagerTest, APackThatCreditsNothingOnlyPostsTheNotification)
{
    // Three packs that cannot be credited, each for its own reason: a type that is neither coins
    // nor bones, coins that are not consumable, and a pack that is inactive and so missing from
    // the catalogue.
    setPacks(R"([
        {"active":true,"productId":"p.gems","credits":5,"type":3,"rowIndex":1,"isConsumable":true},
        {"active":true,"productId":"p.other","credits":5,"type":1,"rowIndex":2,"isConsumable":false},
        {"active":false,"productId":"p.off","credits":5,"type":1,"rowIndex":3,"isConsumable":true}])");
    start(productList(
        {product("p.gems", "1", "1000000"), product("p.other", "1", "1000000"), product("p.off", "1", "1000000")}));
    const int coins = game->getCoinCount();
    bought("p.gems", "g1");
    answer("consumeSucceededCallback");
    // No consume answer follows, since this pack is not consumable and its purchase is handled at
    // once.
    bought("p.other", "o1");
    EXPECT_EQ(purchaseNotifications, (Lines{"p.gems", "p.other"}));
    EXPECT_EQ(game->getCoinCount(), coins);
    EXPECT_TRUE(peer->sent("appsflyer").empty());
    EXPECT_TRUE(peer->sent("googleanalytics").empty());

    // A product with no active pack is left open at the bridge.
    peer->clear();
    bought("p.off", "x1");
    EXPECT_TRUE(billingMessages().empty());
    // Staying open means the purchase is not lost: it was neither consumed nor finished, and no
    // notification was posted for it.
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 1u);
    EXPECT_EQ(purchaseNotifications.size(), 2u);
}

// The analytics factory stops the process on an index of 1000 or more; the
// server's configuration can send one.
TEST_F(InAppManagerTest, APackIndexTooLargeForAPaymentEventStillCreditsAndReports)
{
    // The explicit "iid" of 1500 becomes the pack's index and lies outside the range the payment
    // event accepts.
    setPacks(R"([{"active":true,"productId":"p.big","credits":70,"type":1,"rowIndex":1,"iid":1500,
                  "isConsumable":true}])");
    start(productList({product("p.big", "1", "1000000")}));
    const int coins = game->getCoinCount();
    const std::size_t events = insightsEvents();
    bought("p.big", "b1");
    answer("consumeSucceededCallback");
    EXPECT_EQ(game->getCoinCount(), coins + 70);
    // A normal purchase adds two events, earn and payment. Here only the second is dropped; the
    // credit and the other reports must not depend on it.
    EXPECT_EQ(insightsEvents(), events + 1) << "the credit's earn event, no payment event";
    EXPECT_EQ(kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents().back().getEID(),
              kz::KZInsightsEventFactory::kEarn);
    EXPECT_TRUE(pf::LogCapture::androidContains("pack p.big has index 1500, too large for a payment event"));
    EXPECT_EQ(peer->sent("appsflyer").size(), 1u);
    EXPECT_EQ(peer->sent("adjustio", "trackRevenue").size(), 1u);
}

TEST_F(InAppManagerTest, AFailedConsumeIsNeverFinishedAndIsCreditedWhenTheRetrySucceeds)
{
    start();
    const int coins = game->getCoinCount();
    bought(kCoins1, "t1");
    answer("consumeFailedCallback");
    EXPECT_EQ(game->getCoinCount(), coins);
    // Finishing now would close a purchase the player paid for but never received. It stays open
    // instead, which is what makes the retry below possible.
    EXPECT_EQ(billingMessages(), Lines{"consume " + std::string(kCoins1) + " t1"}) << "no finish";
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 1u);
    EXPECT_TRUE(purchaseNotifications.empty());

    // The next product list consumes it again.
    peer->clear();
    answer("getProductsInformationsCallback", defaultProducts());
    // The retry uses the same product and token as the first attempt, so it is the same purchase
    // and not a new one.
    EXPECT_EQ(billingMessages(), Lines{"consume " + std::string(kCoins1) + " t1"});
    answer("consumeSucceededCallback");
    EXPECT_EQ(game->getCoinCount(), coins + 5000);
    EXPECT_EQ(purchaseNotifications, Lines{kCoins1});
    // After the successful retry the usual path runs to its end: credited once, notified once and
    // closed.
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 0u);
}

TEST_F(InAppManagerTest, ARestoreOfSeveralConsumablesCreditsEachExactlyOnce)
{
    start();
    const int coins = game->getCoinCount();
    const int bones = game->getBoneCount();
    kz::KZBillingManager::sharedManager()->restore();
    // The store reports three open purchases at once, two of the same pack,
    // and repeats one of them before any consume is answered.
    bought(kCoins1, "r1");
    bought(kCoins1, "r2");
    bought(kBones1, "r3");
    bought(kCoins1, "r1");
    // Four reports but a single consume: r2 and r3 wait behind r1, and the repeated r1 adds
    // nothing.
    EXPECT_EQ(billingMessages(), (Lines{"restore", "consume " + std::string(kCoins1) + " r1"}))
        << "one consume at a time";

    // The answers carry no token, so each one applies to the consume now in flight. In order they
    // settle r1 with success, r2 with failure and r3 with success, which gives 5000 coins and 10
    // bones and leaves r2 open. A failure must not block the purchases behind it.
    answer("consumeSucceededCallback");
    answer("consumeFailedCallback"); // r2 fails once
    answer("consumeSucceededCallback");
    EXPECT_EQ(game->getCoinCount(), coins + 5000);
    EXPECT_EQ(game->getBoneCount(), bones + 10);
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 1u);

    // The new product list restarts r2 alone; its success brings the coins to 10000.
    answer("getProductsInformationsCallback", defaultProducts());
    answer("consumeSucceededCallback");
    EXPECT_EQ(game->getCoinCount(), coins + 10000);
    // Credit order, not purchase order: r2 was bought second but comes last because of its
    // failure.
    EXPECT_EQ(purchaseNotifications, (Lines{kCoins1, kBones1, kCoins1}));
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 0u);

    // The log also holds the restore, the consumes and the product requests, so only lines that
    // begin with "finish" are kept.
    Lines finishes;
    for (const std::string& line : billingMessages())
        if (line.rfind("finish", 0) == 0) finishes.push_back(line);
    EXPECT_EQ(finishes, (Lines{"finish " + std::string(kCoins1), "finish " + std::string(kBones1),
                               "finish " + std::string(kCoins1)}));
}

namespace {

// The game as the boot sets it up, against the loopback cloud service: the
// framework started, the game's cloud connector with the save document as
// its user document, the sample default data, the store's products in.
class InAppManagerScenario : public testing::Test {
protected:
    // The order matters. The server runs before its address is handed to the connector settings,
    // and the connector gets its platform and user document before any data is loaded. The sample
    // defaults are installed before the load, and the load comes before init, which builds the
    // catalogue from the document's packs.
    void SetUp() override
    {
        peer = BridgePeer::shared();
        pf::FileUtils::shared()->setWritablePath(folder.slashPath());
        cloud.addRoutes(server);
        ASSERT_TRUE(server.start());
        kz::KZCloudConnectorSettings::setBaseAddress(kz::KZCloudConnector::kArchDevelopment, server.baseUrl());
        // The loopback service was constructed with the same constant, so both sides agree on the
        // signatures.
        kz::KZCloudConnectorSettings::setSigningConstant(kSigning);
        kz::KZHTTPClient::getInstance().setTimeoutsForTesting(1000, 1500);
        gametest::startFramework();
        BCloudConnector::setPlatform(BCloudConnector::kPlatformDevelopment);
        BCloudConnector::sharedConnector()->setUserDataDocument(BGameSaveDocument::sharedDocument());
        gametest::installSampleContainer();
        BGameSaveDocument::sharedDocument()->load();
        game = BGameManager::sharedBManager();
        manager = InAppManager::sharedManager();
        manager->init();
        reply("KZBillingManager::initializeCallback", nullptr);
        // As in a real start, the products come after billing's own initialize answer; without
        // them the packs would have no store price.
        reply("KZBillingManager::getProductsInformationsCallback", defaultProducts());

        // Online: the connector opens its session, the store is asked again.
        peer->clear();
        reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":true})");
        // The session traffic must be over before the log is cleared. A late call would otherwise
        // count as one made by the test.
        ASSERT_TRUE(bimtest::settleHttp());
        EXPECT_EQ(peer->sent("billing", "getProductsInformations").size(), 1u);
        // From here on the service's log holds only calls made during the test body.
        cloud.clearLog();
    }

    void TearDown() override
    {
        EXPECT_TRUE(peer->unreleasedDictionaries().empty());
        // Requests still running would outlive the server and the folder, which are destroyed with
        // the fixture right after this.
        EXPECT_TRUE(bimtest::settleHttp()) << "nothing left in flight for the teardown";
    }

    void reply(const std::string& name, const char* json)
    {
        peer->reply(name, json);
        pf::test::step(gametest::kFrame);
    }
    void reply(const std::string& name, const std::string& json) { reply(name, json.c_str()); }

    // Every purchase needs its own token; using one again stands for the store reporting the same
    // purchase twice.
    void bought(const std::string& productId, const std::string& token)
    {
        reply("KZBillingManager::purchaseSucceededCallback",
              R"({"productId":")" + productId + R"(","token":")" + token +
                  R"(","signature":"s","platform":"android","receipt":"r-)" + token + R"("})");
    }

    // The file's "userData" as the last save wrote it.
    Json::Value savedUserData() const
    {
        std::string text;
        // Starts as true, so the expectation below passes only when readSave has actually set it
        // to false.
        bool suspect = true;
        EXPECT_TRUE(gametest::readSave(folder.file(BGameSaveDocument::kDataDocumentFilename), text, suspect));
        EXPECT_FALSE(suspect);
        return parse(text)["userData"];
    }

    bool serviceGot(const std::string& method) { return gametest::serviceGot(cloud, method); }

    static constexpr const char* kSigning = "TestSigningConstantNotTheService0123456789";

    BridgePeer* peer = nullptr;
    bimtest::TempDir folder;
    bimtest::ScriptedServer server;
    // Key, application path and signing constant mirror the connector's development setup; if one
    // of them changes on one side only, the calls no longer match.
    bimtest::CloudService cloud{kSigning, BCloudConnector::apiKeyFor(BCloudConnector::kPlatformDevelopment),
                                BCloudConnector::kAppPath};
    BGameManager* game = nullptr;
    InAppManager* manager = nullptr;
};

} // namespace

// The whole way: the Java side's purchase, the credit, the save file and the
// score the save sends to the loopback cloud service.
TEST_F(InAppManagerScenario, APurchaseIsCreditedSavedAndSentToTheCloud)
{
    const int coins = game->getCoinCount();
    auto* pack = static_cast<InAppData*>(manager->getInAppDict()->objectForKey(kCoins2));
    // Set before the purchase, because it ends up in the success screen's name, here
    // "app/play/ingame/success".
    pack->setPurchaseSource("ingame");
    bought(kCoins2, "tok");
    reply("KZBillingManager::consumeSucceededCallback", "{}");
    EXPECT_EQ(game->getCoinCount(), coins + 12000) << "the value, without the bonus";
    // Read from the file, not from memory, to show that the credit was saved without the test
    // asking for it.
    EXPECT_EQ(savedUserData()["coinCount"].asInt(), coins + 12000);

    EXPECT_TRUE(serviceGot("setMyScore"));
    EXPECT_EQ(peer->sent("billing", "finish").size(), 1u);
    EXPECT_EQ(peer->sent("googleanalytics", "sendView").at(0).params["screen"].asString(), "app/play/ingame/success");
}

// A restore hands back every open purchase at once; each is consumed in
// turn, credited once, saved and finished, and a failed consume waits for the
// next product list.
TEST_F(InAppManagerScenario, ARestoreOfSeveralConsumablesIsCreditedAndSavedOnceEach)
{
    // The purchases are queued as a, b, c, d, and the second b is ignored. The answers then settle
    // a for 5000 coins, b for 10 bones, c as failed and d for 5000 coins.
    const int coins = game->getCoinCount();
    const int bones = game->getBoneCount();
    kz::KZBillingManager::sharedManager()->restore();
    bought(kCoins1, "a");
    bought(kBones1, "b");
    bought(kCoins2, "c");
    bought(kCoins1, "d");
    bought(kBones1, "b"); // reported again while its consume waits
    reply("KZBillingManager::consumeSucceededCallback", "{}");
    reply("KZBillingManager::consumeSucceededCallback", "{}");
    reply("KZBillingManager::consumeFailedCallback", "{}");
    reply("KZBillingManager::consumeSucceededCallback", "{}");
    // Only a and d have brought coins so far; the 12000 of c are still missing.
    EXPECT_EQ(game->getCoinCount(), coins + 5000 + 5000);
    EXPECT_EQ(game->getBoneCount(), bones + 10);
    // The file agrees with the live balance even though one purchase is still open, so saving does
    // not wait for the whole restore.
    EXPECT_EQ(savedUserData()["coinCount"].asInt(), coins + 10000);
    EXPECT_EQ(savedUserData()["boneCount"].asInt(), bones + 10);
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 1u) << "the failed one waits";
    // One finish each for a, b and d; c must not get one before it has been credited.
    EXPECT_EQ(peer->sent("billing", "finish").size(), 3u);

    reply("KZBillingManager::getProductsInformationsCallback", defaultProducts());
    reply("KZBillingManager::consumeSucceededCallback", "{}");
    // The retried c adds its 12000 to the 10000 from before, 22000 in all.
    EXPECT_EQ(game->getCoinCount(), coins + 22000);
    EXPECT_EQ(savedUserData()["coinCount"].asInt(), coins + 22000);
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 0u);
    EXPECT_EQ(peer->sent("billing", "finish").size(), 4u);
    // Five purchase callbacks and one failed consume still give four reports, because reporting
    // goes with the credit and not with the callback.
    EXPECT_EQ(peer->sent("appsflyer", "notify").size(), 4u) << "one report per purchase";
    EXPECT_TRUE(serviceGot("setMyScore"));
}
