/*
 * Drives the framework start-up through the bridge peer, which stands in for the Java side.
 * Initialize asks for device and network data; the tests queue the answers in chosen orders and
 * step frames to deliver them. A spy on the notification centre records the start-up's posts and,
 * at the moment of the final one, how much had already been sent or queued. That fixes the order:
 * both first answers, then the announcement, then the services and the event for a rooted device.
 */
#include "initializer/KZInitializer.h"

#include "device/KZDevice.h"
#include "framework/insights/InsightsTestSupport.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kz::KZInitializer;
using pf::test::BridgePeer;

constexpr float kFrame = 1.0f / 60.0f;
const char* const kDeviceReply = R"({"deviceIdentifier":"dev-42","isJailbroken":false})";
const char* const kRootedDeviceReply = R"({"deviceIdentifier":"dev-42","isJailbroken":true})";
const char* const kNetworkReply = R"({"isConnectedToNetwork":true})";

// Starts the framework again from inside the framework-initialised notification.
class Restarter : public pf::Ref {
public:
    // Calling initialize from inside the post checks that the start-up can be re-entered while it
    // is finishing. The count shows how often the announcement reached an observer.
    void initialised(pf::Ref*)
    {
        ++count;
        KZInitializer::initialize();
    }
    int count = 0;
};

class KZInitializerTest : public testing::Test {
protected:
    void SetUp() override
    {
        peer = BridgePeer::shared();
        // The spy captures this fixture, so what it records goes into the fields below and can be
        // read after the frames have run.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref*) {
            // A match at position 0 is a prefix test; posts from other parts of the framework are
            // left out so that whole lists can be compared.
            if (name.rfind("FrameworkInitializer::", 0) == 0) posts.push_back(name);
            if (name == KZInitializer::kFrameworkInitializedNotification) {
                // These two counts are snapshots taken during the announcement. Looking only
                // afterwards could not tell whether the services started before or after it.
                notificationMessagesAtPost = peer->sent("notification").size();
                eventsAtPost = queuedEvents().size();
            }
        });
    }
    // Checked after each test, so a bridge dictionary that was not given back fails the test that
    // left it behind.
    void TearDown() override { EXPECT_TRUE(peer->unreleasedDictionaries().empty()); }
    void answerDevice(bool rooted = false)
    {
        // This only queues the answer; the tests step a frame before they expect any effect.
        peer->reply(kz::KZDevice::kUpdateCallback, rooted ? kRootedDeviceReply : kDeviceReply);
    }
    static std::vector<kz::KZInsightsEvent> queuedEvents()
    {
        return kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents();
    }
    void answerNetwork() { peer->reply(kz::KZNetworkManager::kUpdateCallback, kNetworkReply); }

    insightstest::WritableFolder writable;
    BridgePeer* peer = nullptr;
    std::vector<std::string> posts;
    std::size_t notificationMessagesAtPost = 0;
    std::size_t eventsAtPost = 0;
};

std::vector<std::string> channelsOf(const std::vector<pf::test::SentMessage>& sent)
{
    std::vector<std::string> out;
    for (const auto& m : sent)
        out.push_back(m.channel + "/" + m.method);
    return out;
}

} // namespace

TEST_F(KZInitializerTest, AsksForDeviceThenNetworkOnceWhileWaiting)
{
    KZInitializer::initialize();
    KZInitializer::initialize();
    // Three frames pass without an answer, and the calls before and after them add no request: one
    // device and one network message in total.
    pf::test::runFrames(3, kFrame);
    KZInitializer::initialize();
    EXPECT_EQ(channelsOf(peer->sent()), (std::vector<std::string>{"device/update", "network/update"}));
    EXPECT_FALSE(KZInitializer::getIsFrameworkInitialized());
}

TEST_F(KZInitializerTest, AnnouncesTheFrameworkAfterTheSecondFirstAnswerWhicheverItIs)
{
    // The posts in each case follow the order of the answers, while the framework post is last in
    // both.
    struct Case {
        const char* name;
        bool deviceFirst;
        std::vector<std::string> posts;
    } cases[] = {
        {"device then network",
         true,
         {"FrameworkInitializer::DeviceInitialized", "FrameworkInitializer::NetworkInitialized",
          "FrameworkInitializer::FrameworkInitialized"}},
        {"network then device",
         false,
         {"FrameworkInitializer::NetworkInitialized", "FrameworkInitializer::DeviceInitialized",
          "FrameworkInitializer::FrameworkInitialized"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop runs two start-ups in one test, so the state of the first is reset and SetUp is
        // called by hand to install the spy again. The posts belong to the fixture and have to be
        // cleared separately.
        pf::test::resetAll();
        posts.clear();
        SetUp();
        KZInitializer::initialize();
        c.deviceFirst ? answerDevice() : answerNetwork();
        pf::test::step(kFrame);
        // One answer, whichever it is, is not enough: the framework stays down and no notification
        // service has been started.
        EXPECT_FALSE(KZInitializer::getIsFrameworkInitialized());
        EXPECT_TRUE(peer->sent("notification").empty());

        c.deviceFirst ? answerNetwork() : answerDevice();
        pf::test::step(kFrame);
        EXPECT_TRUE(KZInitializer::getIsFrameworkInitialized());
        EXPECT_EQ(posts, c.posts);
        // The announcement comes before the services it starts.
        EXPECT_EQ(notificationMessagesAtPost, 0u);
        EXPECT_EQ(channelsOf(peer->sent("notification")),
                  (std::vector<std::string>{"notification/registerForRemoteNotifications",
                                            "notification/handleLaunchNotificationInfos"}));
    }
}

TEST_F(KZInitializerTest, BothAnswersInOneFrameFinishOnceAndTheStartUpCanBeAskedAgainInsideTheAnnouncement)
{
    auto* restarter = new Restarter();
    pf::NotificationCenter::shared()->addObserver(restarter, notification_selector(Restarter::initialised),
                                                  KZInitializer::kFrameworkInitializedNotification);
    KZInitializer::initialize();
    answerNetwork();
    answerDevice();
    // The repeated device answer lands in the same frame as the first one and must not complete
    // the start-up a second time.
    answerDevice();
    pf::test::runFrames(3, kFrame);

    EXPECT_EQ(restarter->count, 1);
    EXPECT_TRUE(KZInitializer::getIsFrameworkInitialized());
    // The start-up was still finishing, so the restart asked nothing.
    EXPECT_EQ(peer->sent("device").size(), 1u);
    // A single registration shows that the services were started once, despite the repeated answer
    // and the nested initialize.
    EXPECT_EQ(peer->sent("notification", "registerForRemoteNotifications").size(), 1u);
    // The observer is taken off before its last reference goes, so the centre is not left with a
    // pointer to a deleted object.
    pf::NotificationCenter::shared()->removeAllObservers(restarter);
    restarter->release();
}

TEST_F(KZInitializerTest, AnswersBeforeTheStartUpAreNotSeenByIt)
{
    kz::KZDevice::sharedDevice();
    answerDevice();
    pf::test::step(kFrame);
    // Makes sure the device has already had its first answer, since the rest of the test depends
    // on that.
    ASSERT_TRUE(kz::KZDevice::getIsInitialized());

    KZInitializer::initialize();
    answerDevice();
    answerNetwork();
    pf::test::runFrames(2, kFrame);
    // Only a first device answer counts, and it came before the start-up was listening. The second
    // one is no substitute, so the network post is the last and the framework keeps waiting.
    EXPECT_FALSE(KZInitializer::getIsFrameworkInitialized());
    EXPECT_EQ(posts.back(), "FrameworkInitializer::NetworkInitialized");
}

TEST_F(KZInitializerTest, WithoutAnAnswerTheFrameworkWaits)
{
    KZInitializer::initialize();
    answerDevice();
    // At 1/60 s a frame this is two seconds, and no timeout stands in for the missing network
    // answer.
    pf::test::runFrames(120, kFrame);
    EXPECT_FALSE(KZInitializer::getIsFrameworkInitialized());
    EXPECT_EQ(posts, (std::vector<std::string>{"FrameworkInitializer::DeviceInitialized"}));
}

TEST_F(KZInitializerTest, ARootedDeviceIsRecordedOncePerStartUpAfterTheAnnouncement)
{
    // The answer order is varied because the rooted flag may arrive with the answer that completes
    // the start-up or before it; both must give one event.
    struct Case {
        const char* name;
        bool rooted;
        bool deviceLast;
        std::size_t events;
    } cases[] = {
        {"rooted, device answers last", true, true, 1},
        {"rooted, network answers last", true, false, 1},
        {"not rooted", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::test::resetAll();
        // Each round gets a folder of its own, since the event count must come from that round
        // alone.
        insightstest::WritableFolder folder;
        SetUp();
        KZInitializer::initialize();
        if (c.deviceLast) {
            answerNetwork();
            answerDevice(c.rooted);
        } else {
            answerDevice(c.rooted);
            answerNetwork();
        }
        pf::test::runFrames(2, kFrame);
        // A later answer of either kind starts nothing again.
        answerDevice(c.rooted);
        answerNetwork();
        pf::test::runFrames(2, kFrame);

        ASSERT_TRUE(KZInitializer::getIsFrameworkInitialized());
        // Nothing was queued yet when the announcement was posted, so observers run before the
        // rooted device is recorded.
        EXPECT_EQ(eventsAtPost, 0u);
        const auto events = queuedEvents();
        ASSERT_EQ(events.size(), c.events);
        if (c.events) {
            EXPECT_EQ(events[0].getEID(), kz::KZInsightsEventFactory::kJailbreak);
            // The event carries the identifier from the device reply, so that answer has to be
            // stored before the event is built.
            EXPECT_EQ(events[0].getUID(), "dev-42");
            EXPECT_TRUE(events[0].getEV().isNull());
        }
    }
}

TEST_F(KZInitializerTest, TheFinishedStartUpStartsTheInstallTracker)
{
    KZInitializer::initialize();
    answerDevice();
    answerNetwork();
    pf::test::step(kFrame);
    ASSERT_TRUE(KZInitializer::getIsFrameworkInitialized());
    // The tracker does not ask in the frame that finishes the start-up. The request goes out some
    // time within the next 10.5 seconds, and only once.
    EXPECT_TRUE(peer->sent("install").empty());
    pf::test::run(10.5f, kFrame);
    EXPECT_EQ(peer->sent("install", "getReferrer").size(), 1u);
}

TEST_F(KZInitializerTest, AScriptedJavaSideBringsTheFrameworkUpOnTheNextFrame)
{
    // Unlike the other tests, the replies are registered beforehand, and the peer sends them
    // itself when the requests arrive.
    peer->autoRespond("device", "update", "connectorCallback",
                      R"({"deviceIdentifier":"dev-9","locale":"en_GB","isJailbroken":false})");
    peer->autoRespondTo("network", "update", kz::KZNetworkManager::kUpdateCallback,
                        R"({"isConnectedToNetwork":true,"isConnectedToNetworkViaWIFI":true})");
    KZInitializer::initialize();
    EXPECT_FALSE(KZInitializer::getIsFrameworkInitialized()) << "answers arrive at the next tick";
    pf::test::step(kFrame);
    EXPECT_TRUE(KZInitializer::getIsFrameworkInitialized());
    EXPECT_EQ(kz::KZDevice::getLocale(), "en_GB");
    EXPECT_TRUE(kz::KZNetworkManager::getIsConnectedToNetworkViaWIFI());
    EXPECT_EQ(posts.back(), "FrameworkInitializer::FrameworkInitialized");
}
