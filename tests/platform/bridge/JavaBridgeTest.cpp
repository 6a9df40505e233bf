/*
 * Drives the bridge between native code and Java with a recording peer in place of the Java side.
 * Messages sent are read back from the peer as JSON. Replies take the other way: they are queued,
 * and a drain of the main-thread tasks hands them to the callback registered under their name. A
 * callback receives the dictionary with a reference it must release. The fixture holds pointers to
 * the shared bridge and peer, so a test that calls resetAll has to fetch them again before using
 * them.
 */
#include "pf/bridge/JavaBridge.h"

#include "support/AllocationCount.h"

#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/base/RefRegistry.h"
#include "pf/base/String.h"
#include "pf/base/Thread.h"
#include "pf/scene/Node.h"
#include "pf/system/MainThread.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Peer = pf::test::BridgePeer;

// Records what each reply brought, then releases it as callees must.
struct Connector : pf::Ref {
    // null is stored apart from token, because a null reply would otherwise look like one with an
    // empty token.
    struct Got {
        std::string via;
        pf::Node* sender;
        std::string token;
        bool null;
        unsigned int count;
        bool mainThread;
    };
    std::vector<Got> got;
    // When set, record parks the dictionary in kept without releasing it, and the test then has to
    // give that reference back itself.
    bool keep = false;
    pf::Dictionary* kept = nullptr;

    void record(const char* via, pf::Node* sender, void* data)
    {
        auto* dict = static_cast<pf::Dictionary*>(data);
        // Everything is read from the dictionary before the release below, which may destroy it;
        // count is therefore the reference count at the moment of hand-over.
        got.push_back(Got{via, sender, dict ? dict->valueForKey("token")->getString() : std::string(), dict == nullptr,
                          dict ? dict->retainCount() : 0u, pf::isMainThread()});
        if (!dict) return;
        if (keep)
            kept = dict;
        else
            dict->release();
    }
    void onFirst(pf::Node* sender, void* data) { record("first", sender, data); }
    void onSecond(pf::Node* sender, void* data) { record("second", sender, data); }
};

// Unlike Connector this target is a node, which is the case in which the bridge passes the target
// itself as the sender.
struct Screen : pf::Node {
    std::vector<pf::Node*> senders;
    void onReply(pf::Node* sender, void* data)
    {
        senders.push_back(sender);
        if (data) static_cast<pf::Dictionary*>(data)->release();
    }
};

class JavaBridgeTest : public testing::Test {
protected:
    // The groups go before the connector is released. A target destroyed while still registered
    // would be reported as dangling, as DestroyedTargetIsPurgedAndReported shows.
    void TearDown() override
    {
        bridge->removeGroup("KZFacebookConnector");
        bridge->removeGroup("FriendsLayer");
        connector->release();
    }
    pf::JavaBridge* bridge = pf::JavaBridge::shared();
    Peer* peer = Peer::shared();
    // Starts with one reference, which TearDown gives back.
    Connector* connector = new Connector();
};

} // namespace

TEST_F(JavaBridgeTest, SendsAreRecordedAsJson)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("login"), "method");
    params->setObject(pf::Integer::create(2), "retries");
    bridge->send("facebook", params);
    // A message without parameters is still recorded, under its channel name alone.
    bridge->send("webservice_setFBToken", nullptr);

    ASSERT_EQ(peer->sent().size(), 2u);
    std::vector<pf::test::SentMessage> logins = peer->sent("facebook", "login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].raw, "{\"method\":\"login\",\"retries\":2}");
    EXPECT_EQ(logins[0].params["retries"].asInt(), 2);
    EXPECT_EQ(peer->last()->channel, "webservice_setFBToken");
    EXPECT_EQ(peer->last()->method, "");
    EXPECT_TRUE(peer->sent("facebook", "logout").empty());
    peer->clear();
    EXPECT_EQ(peer->last(), nullptr);
}

TEST_F(JavaBridgeTest, MessagesSentBeforeThePeerAttachesAreHandedOver)
{
    // The order matters: the bridge sends first and the peer is fetched only afterwards. Fetching
    // the peer earlier would turn this into an ordinary send.
    pf::test::resetAll();
    bridge = pf::JavaBridge::shared();
    bridge->send("utils", nullptr);
    peer = Peer::shared();
    EXPECT_EQ(peer->sent("utils").size(), 1u);
}

TEST_F(JavaBridgeTest, ReplyGoesToTheFirstCallbackOnceAtTheNextDrain)
{
    // The same callback name is registered twice under different groups. Only the earlier
    // registration may receive the reply, so onSecond must not appear in the results.
    bridge->registerCallback("KZFacebookConnector::loginCallback", "KZFacebookConnector", connector,
                             bridge_selector(Connector::onFirst));
    bridge->registerCallback("KZFacebookConnector::loginCallback", "FriendsLayer", connector,
                             bridge_selector(Connector::onSecond));
    peer->reply("KZFacebookConnector::loginCallback", R"({"token":"abc"})");
    EXPECT_TRUE(connector->got.empty()) << "never inside the reply call";
    EXPECT_EQ(peer->pendingCount(), 1u);

    pf::drainMainThreadTasks();
    ASSERT_EQ(connector->got.size(), 1u);
    EXPECT_EQ(connector->got[0].via, "first");
    EXPECT_EQ(connector->got[0].token, "abc");
    EXPECT_EQ(connector->got[0].count, 1u) << "handed over at one reference";
    EXPECT_EQ(connector->got[0].sender, nullptr) << "the target is not a node";
    // A second drain must find nothing left, which proves that the reply was taken off the queue
    // when it was delivered.
    pf::drainMainThreadTasks();
    EXPECT_EQ(connector->got.size(), 1u);
    EXPECT_TRUE(peer->unreleasedDictionaries().empty());
}

TEST_F(JavaBridgeTest, NullRepliesAndMissingHandlers)
{
    bridge->registerCallback("KZFacebookConnector::logoutCallback", "KZFacebookConnector", connector,
                             bridge_selector(Connector::onFirst));
    // An explicit null and text that does not parse both reach the callback as null data, so a
    // handler cannot tell them apart.
    peer->reply("KZFacebookConnector::logoutCallback", nullptr);
    peer->reply("KZFacebookConnector::logoutCallback", "not json");
    peer->reply("Nobody::listens", R"({"token":"x"})");
    pf::drainMainThreadTasks();
    ASSERT_EQ(connector->got.size(), 2u);
    EXPECT_TRUE(connector->got[0].null);
    EXPECT_TRUE(connector->got[1].null);
    EXPECT_TRUE(pf::LogCapture::engineContains("Nobody::listens"));
    // The reply nobody listens for must be dropped as well as logged; left in the queue it would
    // keep this count above zero.
    EXPECT_EQ(peer->pendingCount(), 0u);
}

TEST_F(JavaBridgeTest, RemoveGroupDropsUndeliveredReplies)
{
    bridge->registerCallback("KZFacebookConnector::friendsCallback", "KZFacebookConnector", connector,
                             bridge_selector(Connector::onFirst));
    bridge->registerCallback("FriendsLayer::shared", "FriendsLayer", connector, bridge_selector(Connector::onSecond));
    bridge->registerCallback("KZFacebookConnector::shared", "KZFacebookConnector", connector,
                             bridge_selector(Connector::onFirst));
    peer->reply("KZFacebookConnector::friendsCallback", R"({"token":"1"})");
    peer->reply("FriendsLayer::shared", R"({"token":"2"})");
    auto* local = new pf::Dictionary();
    // handOn takes a reference of its own for the queued delivery, so the count goes from 1 to 2.
    // Removing the group before the drain must bring it back to 1.
    bridge->handOn("KZFacebookConnector::shared", local);
    EXPECT_EQ(local->retainCount(), 2u);

    bridge->removeGroup("KZFacebookConnector");
    EXPECT_EQ(local->retainCount(), 1u) << "the dropped hand-on gave its reference back";
    EXPECT_EQ(peer->registered(),
              (std::vector<std::pair<std::string, std::string>>{{"FriendsLayer", "FriendsLayer::shared"}}));
    // Of the three queued deliveries only the one for FriendsLayer is left, so the connector sees
    // token 2 alone.
    pf::drainMainThreadTasks();
    ASSERT_EQ(connector->got.size(), 1u);
    EXPECT_EQ(connector->got[0].token, "2");
    // Gives back the reference from new, which the test still holds.
    local->release();
}

TEST_F(JavaBridgeTest, ReplyFromAnotherThreadArrivesOnTheMainThread)
{
    bridge->registerCallback("KZFacebookConnector::status", "KZFacebookConnector", connector,
                             bridge_selector(Connector::onFirst));
    // The drain follows at once, so the test counts on replyFromThread having queued its reply by
    // the time it returns.
    peer->replyFromThread("KZFacebookConnector::status", R"({"token":"t"})");
    peer->replyFromThread("KZFacebookConnector::status", nullptr);
    pf::drainMainThreadTasks();
    ASSERT_EQ(connector->got.size(), 2u);
    EXPECT_TRUE(connector->got[0].mainThread);
    EXPECT_EQ(connector->got[0].token, "t");
    EXPECT_TRUE(connector->got[1].null);
}

TEST_F(JavaBridgeTest, NodeTargetsAreTheSenderAndHandOnPassesTheDictionary)
{
    auto* screen = new Screen();
    screen->init();
    bridge->registerCallback("FriendsLayer::update", "FriendsLayer", screen, bridge_selector(Screen::onReply));
    pf::Dictionary* local = pf::Dictionary::create();
    // The callback releases what it is given, so handOn must supply a reference for it; the test
    // does not retain one on its behalf.
    bridge->handOn("FriendsLayer::update", local);
    pf::drainMainThreadTasks();
    ASSERT_EQ(screen->senders.size(), 1u);
    EXPECT_EQ(screen->senders[0], screen);
    // The screen is unregistered before its last use here, so that releasing it leaves no callback
    // pointing at a destroyed node.
    bridge->removeGroup("FriendsLayer");
    screen->release();
}

TEST_F(JavaBridgeTest, AutoRespondersScriptTheJavaSide)
{
    bridge->registerCallback("KZFacebookConnector::me", "KZFacebookConnector", connector,
                             bridge_selector(Connector::onFirst));
    bridge->registerCallback("KZFacebookConnector::fixed", "KZFacebookConnector", connector,
                             bridge_selector(Connector::onSecond));
    // autoRespond is given the name of a parameter and looks up the callback in the message, so
    // the reply goes to whatever connectorCallback holds. autoRespondTo below names the callback
    // outright. One send sets off both.
    peer->autoRespond("facebook", "getMe", "connectorCallback", R"({"token":"me"})");
    peer->autoRespondTo("facebook", "", "KZFacebookConnector::fixed", R"({"token":"any"})");

    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("getMe"), "method");
    params->setObject(pf::String::create("KZFacebookConnector::me"), "connectorCallback");
    bridge->send("facebook", params);
    // Scripted replies are queued like the others and are not delivered from inside send.
    EXPECT_TRUE(connector->got.empty());
    pf::drainMainThreadTasks();
    ASSERT_EQ(connector->got.size(), 2u);
    EXPECT_EQ(connector->got[0].token, "me");
    EXPECT_EQ(connector->got[1].token, "any");
}

TEST_F(JavaBridgeTest, KeptReplyDictionariesAreReported)
{
    connector->keep = true;
    bridge->registerCallback("KZFacebookConnector::keep", "KZFacebookConnector", connector,
                             bridge_selector(Connector::onFirst));
    peer->reply("KZFacebookConnector::keep", R"({"token":"k"})");
    pf::drainMainThreadTasks();
    // The callback has returned but the dictionary still has a reference, so the peer lists it
    // under its callback name until the release below.
    EXPECT_EQ(peer->unreleasedDictionaries(), std::vector<std::string>{"KZFacebookConnector::keep"});
    connector->kept->release();
    EXPECT_TRUE(peer->unreleasedDictionaries().empty());
}

TEST_F(JavaBridgeTest, DestroyedTargetIsPurgedAndReported)
{
    auto* forgetful = new Connector();
    bridge->registerCallback("KZFacebookConnector::gone", "KZFacebookConnector", forgetful,
                             bridge_selector(Connector::onFirst));
    // Drops the last reference while the callback is still registered. The registration must
    // disappear with the object, and one warning must name the callback.
    forgetful->release();
    EXPECT_TRUE(peer->registered().empty());
    ASSERT_EQ(pf::RefRegistry::danglingWarnings().size(), 1u);
    EXPECT_NE(pf::RefRegistry::danglingWarnings()[0].find("KZFacebookConnector::gone"), std::string::npos);
    // The warning was caused on purpose, so it is cleared again here.
    pf::RefRegistry::clearDanglingWarnings();
    // The target no longer exists, so there is nothing to inspect; the check is that the drain
    // does not call into the destroyed object.
    peer->reply("KZFacebookConnector::gone", "{}");
    pf::drainMainThreadTasks();
}

TEST_F(JavaBridgeTest, FrameStepDeliversAtItsSystemDrain)
{
    bridge->registerCallback("KZFacebookConnector::frame", "KZFacebookConnector", connector,
                             bridge_selector(Connector::onFirst));
    peer->reply("KZFacebookConnector::frame", R"({"token":"f"})");
    // No explicit drain here: running one frame has to deliver the reply by itself.
    pf::test::step(1.0f / 64);
    ASSERT_EQ(connector->got.size(), 1u);
    EXPECT_EQ(connector->got[0].token, "f");
}

TEST_F(JavaBridgeTest, TextMessagesTravelAsTheirDictionaryWould)
{
    const char* const texts[] = {"brick_forest_03", "a \"quoted\" line\n", "not utf-8 \xff"};
    for (const char* text : texts) {
        // Clearing for each text leaves exactly two messages to compare, the dictionary's at index
        // 0 and the text one at index 1.
        peer->clear();
        pf::Dictionary* params = pf::Dictionary::create();
        params->setObject(pf::String::create("log"), "method");
        params->setObject(pf::String::create(text), "log");
        bridge->send("crashlytics", params);
        // The null field must vanish, or the two texts would differ. The last sample is not valid
        // UTF-8, which writeTextObject refuses, so it must still arrive just as the dictionary
        // path writes it.
        bridge->sendTexts("crashlytics", {{"method", "log"}, {"log", text}, {"absent", nullptr}});
        const std::vector<pf::test::SentMessage> sent = peer->sent("crashlytics", "log");
        ASSERT_EQ(sent.size(), 2u) << text;
        EXPECT_EQ(sent[1].raw, sent[0].raw) << text;
    }
}

TEST_F(JavaBridgeTest, SteadyTextMessagesNeedNoHeap)
{
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    // The peer records into room it keeps, so the bridge's side is what counts.
    bridge->sendTexts("install", {{"method", "getReferrer"}});
    // One message has gone out before the counting starts, so first-use allocations are not
    // counted. Two channels and two lengths alternate inside, so reused storage must serve both.
    const long made = testsupport::allocationsDuring([&] {
        for (int i = 0; i < 200; ++i) {
            bridge->sendTexts("install", {{"method", "getReferrer"}});
            bridge->sendTexts("crashlytics", {{"method", "log"}, {"log", "brick_forest_03_with_a_long_name"}});
        }
    });
    EXPECT_EQ(made, 0);
    const std::vector<pf::test::SentMessage> logs = peer->sent("crashlytics", "log");
    ASSERT_EQ(logs.size(), 200u);
    EXPECT_EQ(logs.back().params["log"].asString(), "brick_forest_03_with_a_long_name");
    // 200 from the loop and the one sent before counting.
    EXPECT_EQ(peer->sent("install", "getReferrer").size(), 201u);
}

TEST_F(JavaBridgeTest, ATextMessageSentFromTheTransportLeavesTheOuterOneWhole)
{
    // A Java side that answers a message by having the library send another.
    std::vector<std::string> seen;
    // json is read again after the nested send. If the inner message were written over the storage
    // the outer one still refers to, the last line would show "nested" in place of "first".
    bridge->setTransport([&](const std::string& channel, const std::string& json) {
        seen.push_back(channel + " " + json);
        if (channel == "outer") bridge->sendTexts("inner", {{"method", "nested"}});
        seen.push_back(channel + " after " + json);
    });
    bridge->sendTexts("outer", {{"method", "first"}});
    const std::vector<std::string> expected = {"outer {\"method\":\"first\"}", "inner {\"method\":\"nested\"}",
                                               "inner after {\"method\":\"nested\"}",
                                               "outer after {\"method\":\"first\"}"};
    EXPECT_EQ(seen, expected);
    // The peer back for the other tests.
    pf::test::resetAll();
    // TearDown calls the bridge through this pointer, so it has to refer to the new instance after
    // the reset.
    bridge = pf::JavaBridge::shared();
    peer = Peer::shared();
}
