// Attribution events of the game: store revenue by product token, item
// purchases, the two level tokens, all on the Java side's "adjustio" channel.

#include "Services/AdjustIoManager.h"

#include "Classes/GameTestSupport.h"
#include "pf/test/BridgePeer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <string>

namespace {

using pf::test::BridgePeer;

using gametest::parse;

} // namespace

TEST(AdjustIoManager, StorePurchasesSendTheirProductsRevenueToken)
{
    struct Case {
        const char* product;
        const char* token;
    };
    // The token depends on the whole product id; an unknown product changes the token, not whether
    // a message is sent.
    const Case cases[] = {
        {"com.vantelo.pack.coindoubler", "l8qtyb"},
        {"com.vantelo.coins.pack.tundrabolt.1", "p6sdce"},
        {"com.vantelo.bones.pack.tundrabolt.5", "k4rnvu"},
        {"com.other.product", ""}, // still sent, with an empty token
    };
    BridgePeer* peer = BridgePeer::shared();
    for (const Case& c : cases) {
        // Emptying the peer for each case lets the count of one below refer to this purchase
        // alone.
        peer->clear();
        AdjustIoManager::getInstance()->trackInAppPurchase(c.product, 99.0);
        ASSERT_EQ(peer->sent("adjustio").size(), 1u) << c.product;
        // Both sides are compared as parsed JSON, so member order does not matter, but types do:
        // the revenue 99.0 must arrive as the string "99.000000", with six decimals.
        const Json::Value expected = parse(std::string(R"({"method":"trackRevenue","revenue":"99.000000","event":")") +
                                           c.token + R"(","parameters":{"productId":")" + c.product + R"("}})");
        EXPECT_EQ(peer->last()->params, expected) << c.product;
    }
}

TEST(AdjustIoManager, ItemPurchasesAndLevelsUseTheirTokens)
{
    BridgePeer* peer = BridgePeer::shared();
    // The three arguments travel as name, moneyType and purchaseType in that order, under one
    // token shared by item purchases.
    AdjustIoManager::getInstance()->trackItemPurchase("car", "bones", "upgrade_3");
    ASSERT_EQ(peer->sent("adjustio").size(), 1u);
    EXPECT_EQ(peer->last()->params, parse(R"({"method":"trackEvent","event":"x9hbrq",
        "parameters":{"name":"car","moneyType":"bones","purchaseType":"upgrade_3"}})"));

    // Drops the purchase event, so that only level events are counted below.
    peer->clear();
    // Five calls must leave exactly two messages, so at least three of these levels send nothing.
    // The tokens are checked in the order in which they were sent.
    for (unsigned int level : {2u, 3u, 4u, 9u, 10u})
        AdjustIoManager::getInstance()->trackLevelCompletion(level);
    const auto sent = peer->sent("adjustio");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].params, parse(R"({"method":"trackEvent","event":"d3zpfm"})"));
    EXPECT_EQ(sent[1].params, parse(R"({"method":"trackEvent","event":"g6nxso"})"));
}
