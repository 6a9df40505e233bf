// The billing sample scene: the product buttons laid out from the store's
// list, and the purchase flows pressed through real touches: a non-consumable
// finished at once, a consumable consumed first, a failed consume left open.

#include "cloud/sample/KZBillingSampleScene.h"

#include "SampleSceneControls.h"
#include "billing/KZBillingManager.h"
#include "device/KZDevice.h"
#include "framework/cloud/CloudTestSupport.h"
#include "pf/base/Log.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::test::BridgePeer;

// The reply that SetUp() feeds to the scene. The titles double as the button labels that press()
// looks for, and the array order is the order the layout test expects from top to bottom, so
// adding or moving a product changes the heights checked there.
const char* const kProducts = R"({"products":[
    {"productId":"com.vantelo.pack.coins1","title":"Coins","price":"0,99 €","price_currency_code":"EUR",
     "price_amount_micros":"990000","type":"inapp"},
    {"productId":"com.vantelo.pack.bones1","title":"Bones","price":"1,99 €","price_currency_code":"EUR",
     "price_amount_micros":"1990000","type":"inapp"},
    {"productId":"com.vantelo.pack.coindoubler","title":"Doubler","price":"2,99 €","price_currency_code":"EUR",
     "price_amount_micros":"2990000","type":"inapp"}]})";

// Tests start with the scene running, the store initialised and three product buttons present.
// Purchases are then driven from both ends: a touch on a button on one side, a scripted reply of
// the Java side on the other.
class KZBillingSampleSceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        cloudtest::startFramework("device-1", true);
        scene = kz::KZBillingSampleScene::scene();
        pf::Director::shared()->runWithScene(scene);
        answer("initializeCallback", nullptr);
        answer("getProductsInformationsCallback", kProducts);
        // Drops the messages and log lines of the start-up. Without this, the whole-list
        // comparisons on billingMethods() and logs() would begin with entries the test itself did
        // not cause.
        BridgePeer::shared()->clear();
        pf::LogCapture::clear();
    }
    // The receiver of a bridge answer has to release the dictionary it is given. Checking here
    // covers the replies sent by SetUp() as well as those of the test body.
    void TearDown() override { EXPECT_TRUE(BridgePeer::shared()->unreleasedDictionaries().empty()); }

    void answer(const std::string& callback, const char* json = "{}")
    {
        BridgePeer::shared()->reply("KZBillingManager::" + callback, json);
        pf::test::step(cloudtest::kFrame);
    }
    // Presses the product's button, then plays the store's success reply. A failed ASSERT_TRUE
    // leaves this helper only, so the reply is not sent while the calling test carries on. The id
    // and token are pasted into the JSON unescaped and must stay free of quotes and backslashes.
    void buy(const char* title, const std::string& productId, const std::string& token)
    {
        ASSERT_TRUE(sampletest::press(scene, title));
        answer("purchaseSucceededCallback",
               (R"({"productId":")" + productId + R"(","token":")" + token + R"(","platform":"android","receipt":"r"})")
                   .c_str());
    }
    std::vector<std::string> billingMethods() const
    {
        std::vector<std::string> methods;
        // Keeps the order of sending, which is what the purchase, consume, finish comparisons rely
        // on.
        for (const auto& message : BridgePeer::shared()->sent("billing"))
            methods.push_back(message.method);
        return methods;
    }
    std::vector<std::string> logs() const
    {
        std::vector<std::string> lines;
        for (const auto& line : pf::LogCapture::androidLines())
            lines.push_back(line.text);
        return lines;
    }

    pf::Scene* scene = nullptr;
};

} // namespace

TEST_F(KZBillingSampleSceneTest, OneButtonPerProductTheFirstHighestAndRestoreBottomRight)
{
    const float scale = kz::KZDevice::getGLScale();
    const char* const titles[] = {"Coins", "Bones", "Doubler"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i]);
        pf::MenuItem* button = sampletest::findButton(scene, titles[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->getPosition().x, 0.0f);
        // Rows are 52 units apart and the buttons 50 high, leaving a gap of 2. With three products
        // the first sits at 3 * 52 = 156, the second at 104 and the last at 52, each times the GL
        // scale.
        EXPECT_FLOAT_EQ(button->getPosition().y, static_cast<float>(3 - i) * 52.0f * scale);
        EXPECT_FLOAT_EQ(button->getContentSize().width, 100.0f * scale);
        EXPECT_FLOAT_EQ(button->getContentSize().height, 50.0f * scale);
    }
    pf::MenuItem* restore = sampletest::findButton(scene, "Restore");
    ASSERT_NE(restore, nullptr);
    const pf::Size window = pf::Director::shared()->getWinSize();
    // In the button's own space (width, 0) is its bottom-right corner; in world space it must land
    // exactly on the window's bottom-right corner, whatever the button's size.
    const pf::Point corner = restore->convertToWorldSpace(pf::Point(restore->getContentSize().width, 0.0f));
    EXPECT_FLOAT_EQ(corner.x, window.width);
    EXPECT_FLOAT_EQ(corner.y, 0.0f);

    ASSERT_TRUE(sampletest::press(scene, "Restore"));
    EXPECT_EQ(billingMethods(), std::vector<std::string>{"restore"});
}

TEST_F(KZBillingSampleSceneTest, TheDoublerIsValidatedAndFinalizedAtOnce)
{
    buy("Doubler", "com.vantelo.pack.coindoubler", "t1");
    EXPECT_EQ(logs(), (std::vector<std::string>{"click", "Purchased: com.vantelo.pack.coindoubler",
                                                "Purchase com.vantelo.pack.coindoubler Validated.",
                                                "Purchase com.vantelo.pack.coindoubler Finalized."}));
    // No consume message goes out for this product, so the purchase is finished without any
    // further reply from the store.
    EXPECT_EQ(billingMethods(), (std::vector<std::string>{"purchase", "finish"}));
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 0u);
}

TEST_F(KZBillingSampleSceneTest, AConsumableIsConsumedThenFinalized)
{
    buy("Coins", "com.vantelo.pack.coins1", "t2");
    EXPECT_EQ(billingMethods(), (std::vector<std::string>{"purchase", "consume"}));
    // The transaction stays open while the consume is unanswered. The finish message follows only
    // after the consume reply below, which brings the count back to 0.
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 1u);
    answer("consumeSucceededCallback");
    EXPECT_EQ(logs(), (std::vector<std::string>{"click", "Purchased: com.vantelo.pack.coins1",
                                                "Consuming product com.vantelo.pack.coins1", "Consume Succeeded",
                                                "Purchase com.vantelo.pack.coins1 Validated.",
                                                "Purchase com.vantelo.pack.coins1 Finalized."}));
    EXPECT_EQ(billingMethods(), (std::vector<std::string>{"purchase", "consume", "finish"}));
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 0u);
}

TEST_F(KZBillingSampleSceneTest, AFailedConsumeOrPurchaseLeavesTheTransactionOpen)
{
    buy("Bones", "com.vantelo.pack.bones1", "t3");
    answer("consumeFailedCallback");
    EXPECT_TRUE(pf::LogCapture::androidContains("Consume Failed"));
    EXPECT_EQ(billingMethods(), (std::vector<std::string>{"purchase", "consume"}));
    // After the failed consume no finish message was sent, so the transaction still counts as
    // open. The purchase failure answered next is a separate reply and is checked by its log line
    // alone.
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getOpenTransactionCount(), 1u);

    answer("purchaseFailedCallback", R"({"reason":"cancelled"})");
    EXPECT_TRUE(pf::LogCapture::androidContains("Purchase Failed."));
}

TEST_F(KZBillingSampleSceneTest, ASecondProductListAddsASecondSetAndLeavingClearsTheDelegate)
{
    // SetUp() already delivered this list once, so each product now has two buttons. findButton()
    // returns null for a label found twice, which is why the items are collected directly.
    answer("getProductsInformationsCallback", kProducts);
    std::vector<pf::MenuItem*> found;
    sampletest::collectItems(scene, "Coins", found);
    EXPECT_EQ(found.size(), 2u);

    pf::Director::shared()->replaceScene(pf::Scene::create());
    pf::test::step(cloudtest::kFrame);
    pf::test::step(cloudtest::kFrame);
    // Read after two frames, to let the scene change take effect. A delegate still set here would
    // leave the manager calling into a scene that has been left.
    EXPECT_EQ(kz::KZBillingManager::sharedManager()->getDelegate(), nullptr);
}
