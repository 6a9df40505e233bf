// The host's Java side as the store: what the game's billing bridge gets
// back for the packs, the purchases and their consumes.
#include "HostJavaSide.h"

#include "billing/KZBillingManager.h"
#include "billing/KZBillingManagerDelegate.h"
#include "billing/KZBillingProduct.h"
#include "billing/KZBillingTransaction.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Array.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// One frame at 60 a second, used both for the library's step and for the clock given to the Java
// side.
constexpr float kFrame = 1.0f / 60.0f;

// Plays the game's purchase manager: a purchase is consumed, a consume
// finished.
class Buyer : public kz::KZBillingManagerDelegate {
public:
    // A null list is logged as "products 0", so an empty answer shows up in the calls instead of
    // crashing the test.
    void productsReceived(pf::Array* products) override
    {
        calls.push_back("products " + std::to_string(products ? products->count() : 0));
    }
    // Asks for the consume from inside the callback, with the token of the transaction just
    // received. One purchase() in a test thus runs on through consume and finish without further
    // calls, as long as frames are played.
    void productPurchaseSucceeded(kz::KZBillingTransaction* transaction) override
    {
        const std::string id = transaction->getProduct()->getProductId();
        calls.push_back("purchased " + id);
        kz::KZBillingManager::sharedManager()->consume(id.c_str(), transaction->getToken());
    }
    void productPurchaseFailed(kz::KZBillingTransaction*) override { calls.push_back("refused"); }
    void consumeSucceeded(kz::KZBillingTransaction* transaction) override
    {
        calls.push_back("consumed " + transaction->getProduct()->getProductId());
        // Closes the transaction. Without this the test's last count of open transactions would
        // not come down to 0.
        kz::KZBillingManager::sharedManager()->finishPurchasedTransaction();
    }
    void consumeFailed(kz::KZBillingTransaction*) override { calls.push_back("consume failed"); }

    std::vector<std::string> calls;
};

// Five rows, of which three can be sold: one row has no product id and one is not even an object.
// The store has to pass over both, which is why the test expects "products 3".
Json::Value packs()
{
    Json::Value rows;
    std::string why;
    Json::CharReaderBuilder builder;
    const std::string text = R"([
        {"pack":"coins1","productId":"p.coins","credits":5000,"type":1,"androidPrice":0.99},
        {"pack":"bones5","productId":"p.bones","credits":320,"type":2,"androidPrice":19.99},
        {"pack":"coindoubler","productId":"p.doubler","credits":0,"type":1,"androidPrice":2.99},
        {"pack":"no id"}, "not a row"])";
    // newCharReader() hands over ownership, so the pointer is held here to be freed.
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &rows, &why);
    return rows;
}

// The phone says it is online; the store refuses purchases offline.
void online()
{
    // Called for its effect alone: the manager exists before the reply meant for it is sent. The
    // step afterwards gives the library a frame to take the reply in.
    kz::KZNetworkManager::sharedManager();
    pf::test::BridgePeer::shared()->reply(kz::KZNetworkManager::kUpdateCallback,
                                          R"({"isConnectedToNetwork":true,"isConnectedToNetworkViaWIFI":true})");
    pf::test::step(kFrame);
}

// One frame of the phone: the library's frame, then the Java side.
void frame(HostJavaSide& side, double& now)
{
    // The order sets the pace of the tests. The library takes in earlier answers first, and the
    // Java side then sees what the game asked for, so its answer waits for the next call.
    pf::test::step(kFrame);
    now += kFrame;
    side.afterFrame(now);
}

} // namespace

TEST(HostJavaSide, TheStoreListsEachPackRefusesTheFirstPurchaseAndLetsTheNextThroughWithItsConsume)
{
    HostJavaSide side;
    side.setStore(packs(), 7);
    online();
    kz::KZBillingManager* billing = kz::KZBillingManager::sharedManager();
    Buyer buyer;
    // The manager is shared and keeps this pointer to a local object, so the test takes it back at
    // its end, before the buyer is gone.
    billing->setDelegate(&buyer);
    double now = 0.0;
    billing->initialize();
    for (int i = 0; i < 4; ++i)
        frame(side, now);

    // One product per pack with an id, its price as text and in micros.
    ASSERT_EQ(buyer.calls, std::vector<std::string>{"products 3"});
    struct Case {
        const char* id;
        const char* price;
        const char* micros;
        const char* description;
    };
    // The price 0.99 becomes "0,99 €" for display and 0.99 x 1,000,000 = 990000 in micros. Type 1
    // gives coins and type 2 bones in the description. The doubler has type 1 with 0 credits and
    // must get its own text, not "0 coins".
    const Case cases[] = {
        {"p.coins", "0,99 €", "990000", "5000 coins"},
        {"p.bones", "19,99 €", "19990000", "320 bones"},
        {"p.doubler", "2,99 €", "2990000", "Coins x2 for ever"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        kz::KZBillingProduct* product = billing->getProductById(c.id);
        // Ends the test on a missing product, since the lines below use the pointer.
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->getPrice(), c.price);
        EXPECT_EQ(product->getPriceAmountMicros(), c.micros);
        EXPECT_EQ(product->getDescription(), c.description);
        EXPECT_EQ(side.priceOf(c.id), c.price);
    }

    // Each answer one frame after its message.
    billing->purchase("p.bones");
    // Brings the request to the Java side. The log still holds only "products 3" after it, and the
    // refusal arrives with the second frame.
    frame(side, now);
    EXPECT_EQ(buyer.calls.size(), 1u) << "nothing before the next frame";
    frame(side, now);
    EXPECT_EQ(buyer.calls.back(), "refused");
    billing->purchase("p.bones");
    // At one frame for each answer, the purchase comes back in the second frame and its consume in
    // the third, which leaves one frame to spare.
    for (int i = 0; i < 4; ++i)
        frame(side, now);
    EXPECT_EQ(buyer.calls,
              (std::vector<std::string>{"products 3", "refused", "purchased p.bones", "consumed p.bones"}));
    EXPECT_EQ(billing->getOpenTransactionCount(), 0u) << "finished";

    const HostJavaSide::Store& store = side.getStore();
    EXPECT_EQ(store.asked, 2);
    EXPECT_EQ(store.succeeded, 1);
    // The seed decides whether the refusal is a failure or a cancellation, so only the sum is
    // fixed: two purchases asked, one through, one refused.
    EXPECT_EQ(store.failed + store.cancelled, 1);
    EXPECT_EQ(store.consumed, 1);
    EXPECT_EQ(store.finished, 1);
    EXPECT_TRUE(side.getUnanswered().empty());
    billing->setDelegate(nullptr);
}

TEST(HostJavaSide, TheSeedChoosesHowTheFirstPurchaseIsRefused)
{
    // The script is the seed's alone: the same seed refuses the same way,
    // and across seeds both ways come up.
    auto refusal = [](unsigned int seed) {
        // Each call gets a new side, so its purchase is the first one and meets the refusal. A
        // side kept between calls would already have used it up.
        HostJavaSide side;
        side.setStore(packs(), seed);
        // The peer is shared by all calls of this lambda, so what an earlier one left there is
        // dropped before this side looks at it.
        pf::test::BridgePeer::shared()->clear();
        online();
        kz::KZBillingManager::sharedManager()->purchase("p.coins");
        // Called without a library step before it: the line the side writes about the purchase is
        // enough here, and no answer has to reach the game.
        side.afterFrame(0.0);
        const std::vector<std::string>& lines = side.getStoreLines();
        // back() on an empty vector is undefined. The text used instead matches neither expected
        // kind, so the comparison at the end would fail and show it.
        return lines.empty() ? std::string("no purchase asked") : lines.back();
    };
    std::set<std::string> kinds;
    for (unsigned int seed = 1; seed <= 8; ++seed) {
        const std::string first = refusal(seed);
        EXPECT_EQ(refusal(seed), first);
        kinds.insert(first);
    }
    // Equality of the sets asks for two things: both ways come up within the eight seeds, and
    // nothing else does.
    EXPECT_EQ(kinds, (std::set<std::string>{"purchase cancelled p.coins", "purchase failed p.coins"}));
}
