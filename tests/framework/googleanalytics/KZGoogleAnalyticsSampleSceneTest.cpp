/*
 * Runs the sample scene on hand-stepped frames with a fixed clock and reads back what the bridge
 * peer recorded on the googleanalytics channel. The first round is compared in both content and
 * order. The second round, taken after the peer is cleared, shows that the running number in the
 * screen name and event label moves on while the scene keeps repeating.
 */
#include "googleanalytics/KZGoogleAnalyticsSampleScene.h"

#include "pf/base/Log.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/system/Clock.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::string> methods(const std::vector<pf::test::SentMessage>& sent)
{
    std::vector<std::string> out;
    for (const auto& m : sent)
        out.push_back(m.method);
    return out;
}

} // namespace

TEST(KZGoogleAnalyticsSampleScene, EveryFiveSecondsSendsOneOfEachOperation)
{
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    // The fixed time comes back below as the transaction id "1700000000", so it is set before the
    // scene can send anything.
    pf::test::Clock::set(1700000000);
    pf::Director::shared()->runWithScene(kz::KZGoogleAnalyticsSampleScene::scene());

    // Stops 0.1 s short of the period to show that nothing goes out early. The wait after it ends
    // at the first message and not at a set frame, so rounding in the summed frame times cannot
    // upset the test.
    pf::test::run(4.9f, kFrame);
    EXPECT_TRUE(peer->sent("googleanalytics").empty());
    ASSERT_TRUE(pf::test::runUntil([&] { return !peer->sent("googleanalytics").empty(); }, 60));
    EXPECT_TRUE(pf::LogCapture::androidContains("Sending Analytics"));

    const auto round = peer->sent("googleanalytics");
    EXPECT_EQ(methods(round), (std::vector<std::string>{"sendView", "sendSocial", "setCustomDimension",
                                                        "setCustomMetric", "sendTransaction", "sendEvent"}));
    EXPECT_EQ(round[0].params["screen"].asString(), "Sample View #1");
    EXPECT_EQ(round[1].raw, R"({"method":"sendSocial","network":"Facebook","action":"share","target":"Sample View"})");
    EXPECT_EQ(round[2].params["dimension"].asString(), "1");
    EXPECT_EQ(round[3].params["metric"].asString(), "50");
    EXPECT_EQ(round[4].raw,
              R"({"method":"sendTransaction","transaction":{"transactionId":"1700000000","affiliation":"",)"
              R"("revenueMicros":"1490000","taxMicros":"0","shippingMicros":"0","items":[{"productCode":)"
              R"("sample_product","productName":"Sample Product","productCategory":"cred1/2",)"
              R"("priceMicros":"1490000","quantity":"1"}]}})");
    EXPECT_EQ(round[5].raw,
              R"({"method":"sendEvent","category":"mission","action":"MISSION_SAMPLE","label":"MISSION_SAMPLE_1"})");

    peer->clear();
    pf::test::run(5.0f, kFrame);
    const auto second = peer->sent("googleanalytics");
    // Since the peer was cleared, exactly six messages means one further round fell into these 5.0
    // seconds, neither none nor two.
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second[0].params["screen"].asString(), "Sample View #2");
    EXPECT_EQ(second[5].params["label"].asString(), "MISSION_SAMPLE_2");
}
