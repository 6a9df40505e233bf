/*
 * Checks what the notification manager sends over the bridge and what it does with the two kinds
 * of answer, push tokens and launch sources. An accepted token is stored and announced, and
 * becomes an analytics event once the device facts are known. A launch source is stored at any
 * time but recorded with the framework running and the network up; when offline, the manager
 * observes the network status until it comes online. The fixture plays the platform's replies,
 * steps frames, and reads the announced tokens and the queued events.
 */
#include "notification/KZNotification.h"

#include "framework/insights/InsightsTestSupport.h"
#include "initializer/KZInitializer.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kz::KZNotification;
using pf::test::BridgePeer;

constexpr float kFrame = 1.0f / 60.0f;

class KZNotificationTest : public testing::Test {
protected:
    void SetUp() override
    {
        peer = BridgePeer::shared();
        notification = KZNotification::sharedManager();
        // Other notifications are passed over, because starting the framework posts some of its
        // own. An object that is null or not a string is noted as "<not a text>", so it fails the
        // comparison instead of crashing the test.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref* object) {
            if (name != KZNotification::kSendRemoteNotificationTokenNotification) return;
            auto* text = dynamic_cast<pf::String*>(object);
            tokens.push_back(text ? text->getString() : "<not a text>");
        });
    }
    void TearDown() override { EXPECT_TRUE(peer->unreleasedDictionaries().empty()); }
    // Takes the callback name, since these tests answer for the network manager as well as for
    // both notification callbacks. The frame after the reply comes before any check.
    void answer(const char* name, const char* json)
    {
        peer->reply(name, json);
        pf::test::step(kFrame);
    }
    // Brings the framework up with the given connectivity.
    void startFramework(bool online)
    {
        // The framework counts as initialised here after the device answer, the network answer and
        // two frames. An offline answer is enough too: it matters that an answer came, not what it
        // says.
        kz::KZInitializer::initialize();
        peer->reply("KZDevice::updateCallback", R"({"deviceIdentifier":"dev-42"})");
        peer->reply(kz::KZNetworkManager::kUpdateCallback,
                    online ? R"({"isConnectedToNetwork":true})" : R"({"isConnectedToNetwork":false})");
        pf::test::runFrames(2, kFrame);
        // A failed ASSERT leaves this helper, not the calling test, which then goes on and reports
        // its own failures as well.
        ASSERT_TRUE(kz::KZInitializer::getIsFrameworkInitialized());
    }
    // Tells whether the manager is still registered for network status changes, which is how a
    // launch source waits while offline.
    bool waitsForTheNetwork() const
    {
        return pf::NotificationCenter::shared()->isObserving(notification,
                                                             kz::KZNetworkManager::kNetworkStatusChangedNotification);
    }

    // (event id, value) of every queued analytics event.
    static std::vector<std::pair<int, std::string>> queued()
    {
        std::vector<std::pair<int, std::string>> out;
        // A value that is not a text is replaced by a marker, so the list can still be compared
        // and shows the odd entry.
        for (const auto& e : kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents())
            out.emplace_back(e.getEID(), e.getEV().isString() ? e.getEV().asString() : "<no text>");
        return out;
    }

    // As a member it exists before SetUp and until after TearDown, so it covers the whole life of
    // the objects under test.
    insightstest::WritableFolder writable;
    BridgePeer* peer = nullptr;
    KZNotification* notification = nullptr;
    std::vector<std::string> tokens;
};

} // namespace

TEST_F(KZNotificationTest, RegistersItsTwoAnswersInOrder)
{
    // The comparison covers the order as well: the token callback has to be registered before the
    // provenance one.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"KZNotification", "KZNotification::sendRemoteNotificationToken"},
        {"KZNotification", "KZNotification::sendNotificationProvenance"}};
    EXPECT_EQ(peer->registered(), expected);
}

TEST_F(KZNotificationTest, MessagesCarryTheirValuesAsText)
{
    // A name for the failure trace, the call to make, and the exact message it has to produce.
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* raw;
    } cases[] = {
        {"register", [this] { notification->registerForRemoteNotifications(); },
         R"({"method":"registerForRemoteNotifications"})"},
        {"launch infos", [this] { notification->handleLaunchNotificationInfos(); },
         R"({"method":"handleLaunchNotificationInfos"})"},
        {"badge 0", [this] { notification->setBadgeNumber(0); }, R"({"method":"setBadgeNumber","value":"0"})"},
        {"badge -3", [this] { notification->setBadgeNumber(-3); }, R"({"method":"setBadgeNumber","value":"-3"})"},
        {"local with id",
         [this] {
             // The timestamp is the largest unsigned 32-bit value: it must arrive as "4294967295",
             // which a detour through a signed int would turn into "-1". Without an id, as in the
             // next case, "userInfos" is still sent, as an empty object.
             notification->sendLocalNotification("Bim misses you", 4294967295u, "Bim",
                                                 "utm_source=notification&utm_medium=wp&utm_campaign=d3");
         },
         R"({"method":"sendLocalNotification","message":"Bim misses you","title":"Bim","timestamp":"4294967295",)"
         R"("userInfos":{"notificationID":"utm_source=notification&utm_medium=wp&utm_campaign=d3"}})"},
        {"local without id", [this] { notification->sendLocalNotification("Run!", 1700000000u, "Bim", nullptr); },
         R"({"method":"sendLocalNotification","message":"Run!","title":"Bim","timestamp":"1700000000",)"
         R"("userInfos":{}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the message of the case before, so that a count of one proves this call sent
        // exactly one.
        peer->clear();
        c.send();
        ASSERT_EQ(peer->sent("notification").size(), 1u);
        EXPECT_EQ(peer->last()->raw, c.raw);
    }
}

TEST_F(KZNotificationTest, EveryTokenAnswerIsKeptAnnouncedAndRecorded)
{
    // The device answer has to come first, or the tokens would be kept and announced but not
    // recorded.
    insightstest::answerDevice("dev-42");
    EXPECT_EQ(notification->getToken(), nullptr);
    answer(KZNotification::kTokenCallback, R"({"token":"apa91-token"})");
    ASSERT_NE(notification->getToken(), nullptr);
    EXPECT_STREQ(notification->getToken(), "apa91-token");
    // The same token again is not filtered out: three answers give three announcements and three
    // events, and the stored token is the last one.
    answer(KZNotification::kTokenCallback, R"({"token":"apa91-token"})");
    answer(KZNotification::kTokenCallback, R"({"token":"second"})");
    EXPECT_STREQ(notification->getToken(), "second");
    EXPECT_EQ(tokens, (std::vector<std::string>{"apa91-token", "apa91-token", "second"}));
    const int token = kz::KZInsightsEventFactory::kToken;
    EXPECT_EQ(queued(), (std::vector<std::pair<int, std::string>>{
                            {token, "apa91-token"}, {token, "apa91-token"}, {token, "second"}}));
}

TEST_F(KZNotificationTest, ATokenBeforeTheDeviceFactsIsKeptButNotRecorded)
{
    // No device answer was given, so the event is dropped with a log line, while storing and
    // announcing go on as usual.
    answer(KZNotification::kTokenCallback, R"({"token":"early"})");
    EXPECT_STREQ(notification->getToken(), "early");
    EXPECT_EQ(tokens, (std::vector<std::string>{"early"}));
    EXPECT_TRUE(pf::LogCapture::androidContains("push token before the device facts"));
    EXPECT_TRUE(queued().empty());
}

TEST_F(KZNotificationTest, TokenAnswersWithoutAUsableTokenChangeNothing)
{
    insightstest::answerDevice("dev-42");
    answer(KZNotification::kTokenCallback, R"({"token":"kept"})");
    // Forgets the announcement of "kept", so that anything found here later comes from a bad
    // answer.
    tokens.clear();
    // The cast gives the list one element type: a bare nullptr next to string literals would not
    // let the compiler deduce it.
    for (const char* bad : {static_cast<const char*>(nullptr), "{}", R"({"other":"x"})", R"({"token":null})",
                            R"({"token":{"value":"x"}})", R"({"token":["x"]})", "garbage"}) {
        SCOPED_TRACE(bad ? bad : "null");
        answer(KZNotification::kTokenCallback, bad);
        EXPECT_STREQ(notification->getToken(), "kept");
    }
    EXPECT_TRUE(tokens.empty());
    // The one event left is that of "kept"; none of the seven bad answers added another.
    EXPECT_EQ(queued().size(), 1u);
    EXPECT_TRUE(pf::LogCapture::androidContains("\"token\" in the answer is not a text"));
}

TEST_F(KZNotificationTest, LaunchSourceBeforeTheFrameworkIsOnlyStored)
{
    // With the framework not started, the source is neither recorded nor made to wait for the
    // network.
    answer(KZNotification::kProvenanceCallback, R"({"source":"utm_source=notification&utm_campaign=d3"})");
    EXPECT_STREQ(notification->getLaunchSource(), "utm_source=notification&utm_campaign=d3");
    EXPECT_FALSE(waitsForTheNetwork());

    // A number is accepted and turned into the text "7". An object or a null is refused and leaves
    // that "7" in place.
    answer(KZNotification::kProvenanceCallback, R"({"source":7})");
    EXPECT_STREQ(notification->getLaunchSource(), "7");
    answer(KZNotification::kProvenanceCallback, R"({"source":{"a":1}})");
    EXPECT_STREQ(notification->getLaunchSource(), "7");
    answer(KZNotification::kProvenanceCallback, R"({"source":null})");
    EXPECT_STREQ(notification->getLaunchSource(), "7");
    EXPECT_TRUE(queued().empty());
}

TEST_F(KZNotificationTest, OnlineLaunchSourceIsRecordedAtOnceAndEachAnswerAgain)
{
    startFramework(true);
    // Online there is nothing to wait for: the event is queued and no observer is registered.
    answer(KZNotification::kProvenanceCallback, R"({"source":"utm_source=notification"})");
    EXPECT_FALSE(waitsForTheNetwork());
    // An answer without a source records the stored one again.
    answer(KZNotification::kProvenanceCallback, "{}");
    const int source = kz::KZInsightsEventFactory::kSource;
    EXPECT_EQ(queued(), (std::vector<std::pair<int, std::string>>{{source, "utm_source=notification"},
                                                                  {source, "utm_source=notification"}}));
}

TEST_F(KZNotificationTest, OfflineLaunchSourceWaitsForTheNetwork)
{
    startFramework(false);
    answer(KZNotification::kProvenanceCallback, R"({"source":"utm_source=notification"})");
    EXPECT_TRUE(waitsForTheNetwork());

    // This reply posts a status change, but WIFI alone does not count as connected:
    // "isConnectedToNetwork" is still false. The manager must go on waiting, with one registration
    // and not two.
    answer(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetworkViaWIFI":true})");
    EXPECT_TRUE(waitsForTheNetwork()) << "still offline: the observation is renewed";
    EXPECT_EQ(pf::NotificationCenter::shared()->observerCount(kz::KZNetworkManager::kNetworkStatusChangedNotification),
              1u);

    EXPECT_TRUE(queued().empty());

    // Going online records the stored source and ends the waiting. The two status changes after
    // it, online again and then offline, must not add a second event.
    answer(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":true})");
    EXPECT_FALSE(waitsForTheNetwork());
    answer(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":true})");
    answer(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":false})");
    EXPECT_EQ(queued(), (std::vector<std::pair<int, std::string>>{
                            {kz::KZInsightsEventFactory::kSource, "utm_source=notification"}}));
}
