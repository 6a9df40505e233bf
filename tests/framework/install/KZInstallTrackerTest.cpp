/*
 * Follows the referrer and the launch source from the Java side's answers to the events queued for
 * analytics. BridgePeer plays the Java side: it records what is sent and delivers replies to
 * callbacks by name, and a frame is stepped before the result is checked. The tracker asks about
 * every ten seconds until it gets a usable referrer, then queues one install event unless the
 * referrer was already used; the source only listens. The last test goes on to a local HTTP server
 * and checks the batch it receives.
 */
#include "install/KZInstallTracker.h"

#include "../insights/InsightsTestSupport.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "install/KZSource.h"
#include "pf/base/Log.h"
#include "pf/bridge/JavaBridge.h"
#include "support/server/HttpSettle.h"
#include "support/server/InsightsRoutes.h"
#include "support/server/ScriptedServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kz::KZInstallTracker;
using pf::test::BridgePeer;

namespace {

constexpr float kFrame = insightstest::kFrame;

// Reads the queue of whichever connector is active at the time of the call, so it must not be used
// before one exists.
std::vector<int> queuedEids()
{
    std::vector<int> eids;
    for (const kz::KZInsightsEvent& e : kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents())
        eids.push_back(e.getEID());
    return eids;
}

class KZInstallTrackerTest : public testing::Test {
protected:
    void SetUp() override
    {
        peer = BridgePeer::shared();
        insightstest::answerDevice("dev-7");
        tracker = KZInstallTracker::sharedInstallTracker();
        // Drops the messages sent during the setup, so that the tests count requests from zero.
        // Registrations are still there afterwards, as the first test relies on.
        peer->clear();
    }
    // Dictionaries that cross the bridge have to be released by the end of each test; one left
    // over fails it here.
    void TearDown() override { EXPECT_TRUE(peer->unreleasedDictionaries().empty()); }

    std::size_t referrerRequests() const { return peer->sent("install", "getReferrer").size(); }
    // Steps one frame after the reply so that the tracker has dealt with it when the call returns.
    // The text may be null, which stands for a reply without content.
    void answer(const char* json)
    {
        peer->reply(KZInstallTracker::kReferrerCallback, json);
        pf::test::step(kFrame);
    }

    // As a member it exists before SetUp() runs and outlasts TearDown(), so the queue's folder is
    // there for the whole test.
    insightstest::WritableFolder m_folder;
    BridgePeer* peer = nullptr;
    KZInstallTracker* tracker = nullptr;
};

} // namespace

TEST_F(KZInstallTrackerTest, RegistersItsCallbackUnderItsGroup)
{
    bool found = false;
    for (const auto& [group, name] : peer->registered())
        found = found || (group == "KZInstallTracker" && name == "KZInstallTracker::getReferrerCallback");
    EXPECT_TRUE(found);
}

TEST_F(KZInstallTrackerTest, PollsEveryTenSecondsAfterInitialize)
{
    // Three intervals pass without a request, which shows that the timer starts with initialize()
    // and not with the instance.
    pf::test::run(30.0f, kFrame);
    EXPECT_EQ(referrerRequests(), 0u) << "nothing before initialize";
    tracker->initialize();
    // Strictly more than 10 s: 600 frames of 1/60 s make 10 s at best.
    pf::test::runFrames(599, kFrame);
    EXPECT_EQ(referrerRequests(), 0u);
    // 599 frames make about 9.98 s. The limit of five more leaves room for rounding in the summed
    // frame times, so the request may come a frame or two after the 600th.
    pf::test::runUntil([&] { return referrerRequests() == 1; }, 5);
    ASSERT_EQ(referrerRequests(), 1u);
    EXPECT_EQ(peer->last()->channel, "install");
    EXPECT_EQ(peer->last()->raw, "{\"method\":\"getReferrer\"}");
    pf::test::run(20.0f, kFrame);
    // Twenty more seconds hold two further intervals, which makes three requests with the first.
    EXPECT_EQ(referrerRequests(), 3u);
}

// The two results are kept apart because a referrer that was already used counts as an answer but
// gives no install event. The name becomes part of the test's name, so it may hold letters, digits
// and underscores only.
struct ReferrerCase {
    const char* name;
    std::vector<const char*> replies;
    bool answered;
    std::size_t installs;
};

class KZInstallTrackerAnswers : public KZInstallTrackerTest, public testing::WithParamInterface<ReferrerCase> {};

TEST_P(KZInstallTrackerAnswers, DecideWhetherTheInstallIsReported)
{
    const ReferrerCase& c = GetParam();
    tracker->initialize();
    for (const char* reply : c.replies)
        answer(reply);
    EXPECT_EQ(tracker->getIsAnswered(), c.answered);
    // Builds a list with the install eid repeated c.installs times, so 0 expects an empty queue
    // and a second report would show up as an extra element.
    EXPECT_EQ(queuedEids(), std::vector<int>(c.installs, kz::KZInsightsEventFactory::kInstall));
    // Once answered, polling has stopped for good.
    peer->clear();
    pf::test::run(25.0f, kFrame);
    // The sent messages were cleared just before, and 25 seconds hold two polls of ten, so an
    // unanswered tracker asks exactly twice more.
    EXPECT_EQ(referrerRequests(), c.answered ? 0u : 2u);
}

// Replies are judged one by one until one is usable. In NoReferrerThenOne the first reply has
// "used" but no referrer, so it decides nothing and the later one is reported. A "used" of the
// wrong kind spoils the whole reply even though its referrer is a text. In TwoAnswersOneReport the
// second reply comes after the decision and adds no event.
INSTANTIATE_TEST_SUITE_P(
    Replies, KZInstallTrackerAnswers,
    testing::Values(ReferrerCase{"ReferrerAlreadyUsed", {R"({"referrer":"utm=a","used":true})"}, true, 0},
                    ReferrerCase{"ReferrerWithoutUsed", {R"({"referrer":"utm=a"})"}, true, 1},
                    ReferrerCase{"ReferrerNotUsed", {R"({"referrer":"utm=a","used":false})"}, true, 1},
                    ReferrerCase{"NoReferrer", {R"({"used":false})", "{}"}, false, 0},
                    ReferrerCase{"NoReferrerThenOne", {R"({"used":true})", R"({"referrer":"late"})"}, true, 1},
                    ReferrerCase{"NullReply", {nullptr}, false, 0},
                    ReferrerCase{
                        "ReferrerOfTheWrongKind", {R"({"referrer":{"a":1}})", R"({"referrer":["x"]})"}, false, 0},
                    ReferrerCase{"UsedOfTheWrongKind", {R"({"referrer":"utm=a","used":{"x":1}})"}, false, 0},
                    ReferrerCase{"NumberArrivesAsText", {R"({"referrer":12345})"}, true, 1},
                    ReferrerCase{"NullReferrerIsNone", {R"({"referrer":null})", R"({"referrer":""})"}, false, 0},
                    ReferrerCase{"TwoAnswersOneReport", {R"({"referrer":"a"})", R"({"referrer":"a"})"}, true, 1}),
    [](const testing::TestParamInfo<ReferrerCase>& info) { return std::string(info.param.name); });

TEST_F(KZInstallTrackerTest, TheInstallEventCarriesTheReferrerUnchanged)
{
    tracker->initialize();
    answer(R"({"referrer":"utm_source=google-play&utm_medium=organic"})");
    const auto& events = kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents();
    ASSERT_EQ(events.size(), 1u);
    // The separators of the query text must arrive as they were sent, neither split nor escaped.
    EXPECT_EQ(events[0].getEV().asString(), "utm_source=google-play&utm_medium=organic");
    EXPECT_EQ(events[0].getUID(), "dev-7");
}

TEST_F(KZInstallTrackerTest, OnlyTheSendingLineIsLoggedWithTheSwitchOff)
{
    tracker->initialize();
    // Just over one interval, so a request is really made; otherwise the missing "Get referrer
    // value..." line would prove nothing.
    pf::test::run(10.1f, kFrame);
    answer("{}");
    answer(R"({"referrer":"utm=z"})");
    EXPECT_TRUE(pf::LogCapture::androidContains("Install Tracker : Sending referrer to Insights."));
    for (const char* line : {"Initializing Install Tracker", "Install Tracker : Get referrer value...",
                             "Install Tracker : Referrer value"})
        EXPECT_FALSE(pf::LogCapture::androidContains(line)) << line;
}

TEST_F(KZInstallTrackerTest, WithTheSwitchOnEveryStepIsTraced)
{
    KZInstallTracker::setIsLogEnabled(true);
    tracker->initialize();
    pf::test::run(10.1f, kFrame);
    answer("{}");
    // The referrer is marked as used, so its value is traced but nothing is sent, as the last
    // check confirms.
    answer(R"({"referrer":"utm=z","used":true})");
    for (const char* line : {"Initializing Install Tracker", "Install Tracker : Get referrer value...",
                             "Install Tracker : Referrer value not found.", "Install Tracker : Referrer value:\nutm=z"})
        EXPECT_TRUE(pf::LogCapture::androidContains(line)) << line;
    EXPECT_FALSE(pf::LogCapture::androidContains("Sending referrer"));
}

TEST(KZSource, ALaunchSourceIsReportedAsASourceEvent)
{
    insightstest::WritableFolder folder;
    insightstest::answerDevice("dev-9");
    BridgePeer* peer = BridgePeer::shared();
    KZSource* source = new KZSource();
    peer->clear();
    // Only the first of the five replies holds a text as its source. The null needs the cast
    // because the elements of a braced list in a range-for must all have one type.
    for (const char* reply : {R"({"source":"push:offer-12"})", R"({"other":"x"})", static_cast<const char*>(nullptr),
                              R"({"source":{"nested":true}})", R"({"source":null})"}) {
        peer->reply(KZSource::kUpdateCallback, reply);
        pf::test::step(kFrame);
    }
    const auto& events = kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents();
    // Exactly one event shows that the four unusable replies were dropped, each without stopping
    // the handling of the next.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].getEID(), kz::KZInsightsEventFactory::kSource);
    EXPECT_EQ(events[0].getEV().asString(), "push:offer-12");
    EXPECT_TRUE(pf::LogCapture::androidContains("KZSource: an empty launch source is ignored"));
    EXPECT_TRUE(pf::LogCapture::androidContains("KZSource: a launch source that is not a text is ignored"));
    EXPECT_TRUE(pf::LogCapture::androidContains("KZSource: an update without a source is ignored"));
    EXPECT_TRUE(peer->sent().empty()) << "a launch source is never asked for";
    EXPECT_TRUE(peer->unreleasedDictionaries().empty());

    // Gives up the reference held since the new above, after which the object must not be used.
    // Its callback has to leave the bridge with it, or a later reply would reach a destroyed
    // object.
    source->release();
    bool registered = false;
    for (const auto& [group, name] : peer->registered())
        registered = registered || group == "KZSource";
    EXPECT_FALSE(registered);
}

// From the Java side's answer to the bytes the analytics service receives.
TEST(KZInstallTrackerScenario, TheReferrerReachesTheAnalyticsServiceOnce)
{
    insightstest::WritableFolder folder;
    bimtest::ScriptedServer server;
    bimtest::InsightsService service;
    service.addRoutes(server);
    ASSERT_TRUE(server.start());
    // Sends the connector to the local server, so the batch it posts can be read back from the
    // service.
    kz::KZInsightsConnector::setEndpoint(server.baseUrl());
    insightstest::answerDevice("dev-7");
    insightstest::answerNetwork(true);
    kz::KZInsightsConnector::setActiveConnector(kz::KZInsightsConnector::create(140));
    // Each getReferrer request now gets this reply by itself, so the test only has to let frames
    // pass.
    BridgePeer::shared()->autoRespondTo("install", "getReferrer", KZInstallTracker::kReferrerCallback,
                                        R"({"referrer":"utm_source=friend"})");
    KZInstallTracker::sharedInstallTracker()->initialize();

    kz::KZInsightsConnector* connector = kz::KZInsightsConnector::getActiveConnector();
    // The limit is a count of frames: 3600 frames are a minute at 60 a second, enough for the
    // ten-second poll and the sending that follows.
    ASSERT_TRUE(pf::test::runUntil([&] { return connector->getIsBusy(); }, 60 * 60));
    ASSERT_TRUE(bimtest::settleHttp());
    // Later attempts find nothing more to send.
    pf::test::run(60.0f, kFrame);
    ASSERT_TRUE(bimtest::settleHttp());
    // The extra minute would have held several more polls and sending attempts, so a single batch
    // shows that the install is reported once.
    ASSERT_EQ(service.batches().size(), 1u);
    const Json::Value batch = service.batches()[0];
    EXPECT_EQ(batch["uid"].asString(), "dev-7");
    EXPECT_EQ(batch["aid"].asInt(), 140);
    ASSERT_EQ(batch["events"].size(), 1u);
    // The eid is written out as a number and not taken from the factory's constant, so a change to
    // that constant would show up here.
    EXPECT_EQ(batch["events"][0]["eid"].asInt(), 15000);
    EXPECT_EQ(batch["events"][0]["ev"].asString(), "utm_source=friend");
    EXPECT_EQ(BridgePeer::shared()->sent("install", "getReferrer").size(), 1u);
    // The event leaves the queue once it has been delivered, so it is not there to be sent again.
    EXPECT_EQ(connector->getQueue()->getSize(), 0u);
}
