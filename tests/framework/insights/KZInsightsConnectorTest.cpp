/*
 * Drives an analytics connector against a scripted local HTTP server and checks what reaches the
 * server, what stays queued and what the queue file holds. The fixture fixes the clock, answers
 * the device facts and starts the server before pointing the connector's endpoint at it. A test
 * then answers the network status, makes the active connector, adds events and steps frames until
 * the dispatch timer sends a batch. Time on the main thread is stepped, while transfers run in
 * real time on other threads, so the fixture's helpers have to join the two. Endpoint, log switch
 * and active connector are static state, and the last tests look at their defaults without the
 * fixture.
 */
#include "insights/KZInsightsConnector.h"

#include "InsightsTestSupport.h"
#include "KZSecureJSONDocument.h"
#include "insights/KZInsightsEventFactory.h"
#include "network/KZHTTPClient.h"
#include "pf/base/Log.h"
#include "pf/system/Clock.h"
#include "pf/test/Harness.h"
#include "network/KZHTTPRequest.h"
#include "support/AllocationCount.h"
#include "support/server/InsightsRoutes.h"
#include "support/server/ScriptedServer.h"
#include "support/server/TestCertificates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using insightstest::kFrame;
using kz::KZInsightsConnector;
using kz::KZInsightsEvent;
using kz::KZInsightsEventFactory;

namespace {

// The stepped clock stays at this second, which is why it can appear as a literal "ts" in the
// expected request bodies.
constexpr std::time_t kNow = 1700000000;

// An event with no value and without the optional ip, v and sid. Player "2" and application 140
// are the same for each event made here, so the uid alone decides whether two neighbours share a
// batch.
KZInsightsEvent event(const std::string& uid, int eid)
{
    const std::uint32_t ts = static_cast<std::uint32_t>(kNow);
    return KZInsightsEvent(uid, "2", 140, eid, Json::Value(), &ts, nullptr, nullptr, nullptr);
}

// The ids come in queue order, so comparing with a list checks the order as well as the content.
std::vector<int> queuedEids(KZInsightsConnector* connector)
{
    std::vector<int> eids;
    for (const KZInsightsEvent& e : connector->getQueue()->getEvents())
        eids.push_back(e.getEID());
    return eids;
}

class KZInsightsConnectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock and the device facts have to be there before the first factory event is made:
        // the event takes its time and uid from them, and the factory's check fails without a
        // device.
        pf::test::Clock::set(kNow);
        insightstest::answerDevice("dev-42");
        service.addRoutes(server);
        ASSERT_TRUE(server.start());
        // The endpoint is static, not part of a connector, so it is set here once and holds for
        // the connectors a test makes later.
        KZInsightsConnector::setEndpoint(server.baseUrl());
    }

    // The active connector of this game, made as the application makes it.
    KZInsightsConnector* makeConnector()
    {
        // The active slot takes its own reference and the getter hands out a plain pointer. A test
        // that goes on using a connector after replacing it must therefore retain it first.
        KZInsightsConnector::setActiveConnector(KZInsightsConnector::create(140));
        return KZInsightsConnector::getActiveConnector();
    }

    // After a send: waits in real time until the answer is queued, then steps
    // until the connector has taken it. A loopback answer may already have
    // been handed over in the frame of the send.
    bool finishAttempt(KZInsightsConnector* connector)
    {
        if (!connector->getIsBusy()) return true;
        // Both waits give up after 5 s and return false, so a lost answer fails the caller's
        // assertion instead of hanging the run.
        if (!kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(5.0)) return false;
        // The worker hands the dispatcher's resume to the main thread just
        // after queueing the answer, so frames are stepped (in real time, 5 s
        // at most) until that handover has come.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (connector->getIsBusy()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pf::test::step(kFrame);
            // Lets the worker thread run between two frames; stepping alone costs hardly any real
            // time.
            std::this_thread::yield();
        }
        return true;
    }

    // One whole attempt from the current moment: the timer runs out, the batch
    // goes out and its answer comes back (the timer is set again at the end).
    bool runAttempt(KZInsightsConnector* connector)
    {
        // The limit is the time left plus one second, in frames: with 5 s on the timer, (5 + 1) *
        // 60, so about 360 frames.
        const int frames = static_cast<int>((connector->getTimer() + 1.0f) / kFrame);
        float last = connector->getTimer();
        const bool started = pf::test::runUntil(
            [&] {
                // The timer falls from frame to frame, so a rise means it was set again. That
                // catches an attempt that began and ended within one frame, say from 0.01 to 20,
                // where the busy flag is never seen. A check that sends nothing, offline or with
                // an empty queue, raises the timer too and also counts as an attempt. True is
                // therefore no proof of a request, and tests look at the request count or the
                // received events as well.
                const bool ended = connector->getTimer() > last;
                last = connector->getTimer();
                return connector->getIsBusy() || ended;
            },
            frames);
        return started && finishAttempt(connector);
    }

    // Declared first, so it is constructed before the server and the service and destroyed after
    // them.
    insightstest::WritableFolder folder;
    bimtest::ScriptedServer server;
    bimtest::InsightsService service;
};

} // namespace

// Fixes the wire format byte by byte: uid, did and aid stand once on the batch and not in its
// events, members are sorted by name, and the writer ends the text with a newline. The ids are a
// base plus the index, 45000 + 2 and 70000 + 1, and the event without a value has no "ev" member.
TEST_F(KZInsightsConnectorTest, BatchesArriveAsJsonPostsToTheApiPath)
{
    insightstest::answerNetwork(true);
    KZInsightsConnector* connector = makeConnector();
    connector->addEvent(KZInsightsEventFactory::createStartPlayEvent(2));
    connector->addEvent(KZInsightsEventFactory::createEarnEvent(1, "250"));
    ASSERT_TRUE(runAttempt(connector));

    ASSERT_EQ(server.requestCount(), 1u);
    const bimtest::ServerRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api");
    EXPECT_EQ(request.header("Content-type"), "application/json");
    EXPECT_EQ(request.body, "{\"aid\":140,\"did\":\"2\",\"events\":[{\"eid\":45002,\"ts\":1700000000},"
                            "{\"eid\":70001,\"ev\":\"250\",\"ts\":1700000000}],\"uid\":\"dev-42\"}\n");
    EXPECT_EQ(service.rejectedCount(), 0u);
    EXPECT_EQ(connector->getQueue()->getSize(), 0u);

    // The acknowledged events are gone from the file too.
    kz::KZSecureJSONDocument document(KZInsightsConnector::kQueueFileName, folder.slashPath(),
                                      KZInsightsConnector::getQueueKey());
    // A second document object with the same name, folder and key reads the file itself, so this
    // shows that the removal was saved and not just made in memory.
    ASSERT_TRUE(document.load());
    EXPECT_EQ(document.getDocument()["queue"].size(), 0u);
}

// The timer starts at 5 s. After 4.9 s about 0.1 is left; 0.2 s later the check has run and set it
// to 10, of which about 9.9 remains. Another 9.9 s brings the total to 15 s, just where the second
// check falls, so the timer is near 10 again.
TEST_F(KZInsightsConnectorTest, OfflineTheFirstCheckComesAfterFiveSecondsThenEveryTen)
{
    KZInsightsConnector* connector = makeConnector();
    connector->addEvent(event("dev-42", 1));
    // No network answer yet counts as offline.
    pf::test::run(4.9f, kFrame);
    EXPECT_LT(connector->getTimer(), 0.2f);
    pf::test::run(0.2f, kFrame);
    EXPECT_GT(connector->getTimer(), 9.7f);
    EXPECT_FALSE(connector->getIsBusy());
    pf::test::run(9.9f, kFrame);
    EXPECT_GT(connector->getTimer(), 9.7f) << "checked again 10 s later";
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(connector->getQueue()->getSize(), 1u);
}

// With a network but no events the first check at 5 s sets the timer to 20, so about 19.9 is left
// after 5.1 s. The following 60 s hold about three more checks, and none of them may send an empty
// batch.
TEST_F(KZInsightsConnectorTest, AnEmptyQueueNeverSendsAndIsCheckedAgainTwentySecondsLater)
{
    insightstest::answerNetwork(true);
    KZInsightsConnector* connector = makeConnector();
    pf::test::run(5.1f, kFrame);
    EXPECT_GT(connector->getTimer(), 19.7f);
    pf::test::run(60.0f, kFrame);
    EXPECT_EQ(server.requestCount(), 0u);

    // An event goes out at the next check; the one after comes 20 s later.
    connector->addEvent(event("dev-42", 2));
    ASSERT_TRUE(runAttempt(connector));
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_GT(connector->getTimer(), 19.0f);
}

// Here the network has answered that it is down, unlike the case where no answer has come yet. The
// events have to survive a minute of failed checks and then leave together and in order, with ids
// 150000 plus the index.
TEST_F(KZInsightsConnectorTest, OfflineEventsWaitAndGoOutOnceTheNetworkIsBack)
{
    insightstest::answerNetwork(false);
    KZInsightsConnector* connector = makeConnector();
    for (unsigned int i = 0; i < 3; ++i)
        connector->addEvent(KZInsightsEventFactory::createNavigationEvent(i));
    pf::test::run(60.0f, kFrame);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(connector->getQueue()->getSize(), 3u);

    insightstest::answerNetwork(true);
    ASSERT_TRUE(runAttempt(connector));
    EXPECT_EQ(service.receivedEids(), (std::vector<int>{150000, 150001, 150002}));
    EXPECT_EQ(connector->getQueue()->getSize(), 0u);
}

// A batch carries one identity, so it takes the run of equal identities at the front of the queue
// and stops at the first different one. A, A, B, A gives three batches of 2, 1 and 1 events.
// Putting the last A into the first batch would save a request but break the order of the events.
TEST_F(KZInsightsConnectorTest, EachIdentityRunGoesInItsOwnBatch)
{
    insightstest::answerNetwork(true);
    KZInsightsConnector* connector = makeConnector();
    // Shortens the pause between attempts from the default 20 s, so that several attempts need
    // fewer frames.
    connector->setDispatchDelay(1.0f);
    connector->addEvent(event("A", 1));
    connector->addEvent(event("A", 2));
    connector->addEvent(event("B", 3));
    connector->addEvent(event("A", 4));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(runAttempt(connector)) << i;
    const std::vector<Json::Value> batches = service.batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0]["uid"].asString(), "A");
    EXPECT_EQ(batches[0]["events"].size(), 2u);
    EXPECT_EQ(batches[1]["uid"].asString(), "B");
    EXPECT_EQ(batches[2]["uid"].asString(), "A");
    EXPECT_EQ(service.receivedEids(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(connector->getQueue()->getSize(), 0u);
}

// The service receives the batch object as the JSON writer writes it, for
// texts and values that reach into the events' forms: quotes, escapes,
// non-ASCII text, member names of the event inside its value, every optional
// member; an identity with such texts too.
TEST_F(KZInsightsConnectorTest, TheBodyIsTheBatchObjectAsTheJsonWriterWritesIt)
{
    insightstest::answerNetwork(true);
    KZInsightsConnector* connector = makeConnector();
    connector->setDispatchDelay(1.0f);
    const std::uint32_t ts = 7;
    const std::string ip = "::1";
    // This text looks like JSON members once it is quoted. Code that cut the identity out of an
    // event by searching its text could cut in the wrong place here.
    const std::string v = "2 \"rc\",\"uid\":\"x\"";
    const int sid = 3;
    Json::Value value(Json::objectValue);
    value["uid"] = "inner";
    value["v"] = ",\"v\":";
    value["n"].append(1.5);
    // Quote, backslash and the two UTF-8 bytes of an accented letter put the identity itself
    // through the writer's escaping.
    const std::string uid = "d\"e\\v \xC3\xA9";
    const std::vector<KZInsightsEvent> events = {
        KZInsightsEvent(uid, "2", 140, 1, value, &ts, &ip, &v, &sid),
        KZInsightsEvent(uid, "2", 140, 2, Json::Value("t\"ab\t\x01"), nullptr, nullptr, nullptr, nullptr),
        KZInsightsEvent(uid, "2", 140, 3, Json::Value(), nullptr, nullptr, &v, nullptr),
        KZInsightsEvent("other", "2", 140, 4, Json::Value(-2), &ts, nullptr, nullptr, &sid),
    };
    for (const KZInsightsEvent& e : events)
        connector->addEvent(e);
    // The batches as they were built before: each event converted, less its identity.
    std::vector<std::string> expected;
    // The indexes at which a batch starts: events 0 to 2 share one uid and form the first, event 3
    // has another uid and forms the second. The inner loop's bounds, 3 and 4, are the matching
    // ends.
    for (std::size_t first : {0u, 3u}) {
        Json::Value batch(Json::objectValue);
        batch["uid"] = events[first].getUID();
        batch["did"] = events[first].getDID();
        batch["aid"] = events[first].getAID();
        batch["events"] = Json::Value(Json::arrayValue);
        for (std::size_t i = first; i < (first == 0 ? 3u : 4u); ++i) {
            Json::Value entry(Json::objectValue);
            // The conversion writes the whole event including its identity, which belongs to the
            // batch, so those three members are taken out again.
            events[i].getJsonObject(entry);
            for (const char* key : {"uid", "did", "aid"})
                entry.removeMember(key);
            batch["events"].append(entry);
        }
        std::string text;
        kz::KZSecureJSONDocument::getValueAsString(batch, text, false);
        expected.push_back(text);
    }
    // Each attempt sends one batch, so the last request after attempt i is compared with expected
    // text i, byte for byte.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(runAttempt(connector)) << i;
        EXPECT_EQ(server.lastRequest().body, expected[i]) << i;
    }
    EXPECT_EQ(service.rejectedCount(), 0u);
    EXPECT_EQ(connector->getQueue()->getSize(), 0u);
}

// A send allocates what building its request does, however much longer its
// batch is than any sent before: the batch is written into the request's
// own body, not into a buffer that grows and is then copied.
TEST_F(KZInsightsConnectorTest, ALongerBatchThanEverAllocatesOnlyItsRequest)
{
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    insightstest::answerNetwork(true);
    KZInsightsConnector* connector = makeConnector();
    // One short send comes first, so that what is allocated once on first use is not counted
    // below, and the batch measured afterwards is longer than the one before it.
    connector->addEvent(event("dev-42", 1));
    ASSERT_TRUE(runAttempt(connector));
    for (int eid = 2; eid < 40; ++eid)
        connector->addEvent(event("dev-42", eid));

    // Calling dispatch directly, without waiting for the timer, keeps the allocations of stepped
    // frames out of the count.
    const long send = testsupport::allocationsDuring([&] { connector->dispatch(); });
    ASSERT_TRUE(kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(5.0));
    ASSERT_TRUE(pf::test::runUntil([&] { return connector->getQueue()->getSize() == 0; }, 300));
    const std::string body = server.lastRequest().body;
    // Event 1 from the first send plus events 2 to 39 from the measured one.
    EXPECT_EQ(service.receivedEids().size(), 39u);

    // The address and the header list are made before counting starts, so the reference below
    // covers the request alone.
    const std::string url = KZInsightsConnector::getEndpoint() + KZInsightsConnector::kPath;
    const std::vector<std::string> headers{"Content-type: application/json"};
    // The yardstick: a request of the same type, address, headers and callback, filled with the
    // very body that arrived. If the connector built its text in a separate growing buffer, the
    // send would need more allocations than this. The final release gives up the only reference,
    // as the request is never sent.
    const long build = testsupport::allocationsDuring([&] {
        auto* request = new kz::KZHTTPRequest();
        request->setRequestType(kz::KZHTTPRequest::kHttpPost);
        request->setUrl(url);
        request->setRequestData(body.data(), body.size());
        request->setHeaders(headers);
        request->setResponseCallback(connector, httpresponse_selector(KZInsightsConnector::dispatchDone));
        request->release();
    });
    EXPECT_LE(send, build);
}

// Whatever goes wrong with a send, nothing is removed and the same events go
// out again at the next attempt.
TEST_F(KZInsightsConnectorTest, AFailedSendKeepsTheBatchForTheNextAttempt)
{
    // Each fault hits one request, so every case is a failing attempt followed by a working one.
    // The queue is empty again at the end of a case, which lets all of them use the same event 7.
    struct Case {
        const char* name;
        bimtest::ServerFault fault;
    } cases[] = {
        {"status 500", bimtest::ServerFault::status500()},
        {"connection reset", bimtest::ServerFault::reset()},
        {"garbage", bimtest::ServerFault::garbage()},
        {"truncated body", bimtest::ServerFault::truncatedBody()},
        {"redirect not followed", bimtest::ServerFault::redirect(302, "/elsewhere")},
    };
    insightstest::answerNetwork(true);
    KZInsightsConnector* connector = makeConnector();
    connector->setDispatchDelay(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the server's record, so the counts of 1 and 2 below belong to this case alone.
        server.clearRequests();
        connector->addEvent(event("dev-42", 7));
        server.misbehave("POST", "/api", bimtest::ServerFault(c.fault).onlyNext(1));
        ASSERT_TRUE(runAttempt(connector));
        // One request and no more: there is no retry within the attempt, and for the redirect no
        // second request to the other path.
        EXPECT_EQ(server.requestCount(), 1u);
        EXPECT_EQ(queuedEids(connector), std::vector<int>{7});
        // The answer that works clears the events once, and nothing goes out after.
        ASSERT_TRUE(runAttempt(connector));
        const std::vector<bimtest::ServerRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].body, requests[0].body) << "the same batch again";
        EXPECT_NE(requests[1].body.find("\"eid\":7"), std::string::npos);
        EXPECT_EQ(connector->getQueue()->getSize(), 0u);
        // Three seconds at a delay of one second leave time for more attempts, so a batch sent
        // twice would show in the count.
        pf::test::run(3.0f, kFrame);
        EXPECT_EQ(server.requestCount(), 2u);
    }
}

// A plain text answer that is not JSON clears the event, while a well-formed JSON answer with
// status 201 leaves it queued. Being a success status is thus not enough for the connector to drop
// its events.
TEST_F(KZInsightsConnectorTest, OnlyTheStatusCountsNotTheBody)
{
    insightstest::answerNetwork(true);
    server.route("POST", "/api", [](const bimtest::ServerRequest&) { return bimtest::ServerReply::text("<html>"); });
    KZInsightsConnector* connector = makeConnector();
    connector->addEvent(event("dev-42", 1));
    ASSERT_TRUE(runAttempt(connector));
    EXPECT_EQ(connector->getQueue()->getSize(), 0u);

    server.route("POST", "/api", [](const bimtest::ServerRequest&) {
        return bimtest::ServerReply::json(Json::Value("accepted"), 201);
    });
    connector->addEvent(event("dev-42", 2));
    ASSERT_TRUE(runAttempt(connector));
    EXPECT_EQ(queuedEids(connector), std::vector<int>{2});
}

TEST_F(KZInsightsConnectorTest, AnEventAddedDuringTheRequestIsNeitherSentNorRemoved)
{
    // The service holds its answer until the test has added the event.
    std::atomic<bool> release{false};
    // The handler runs on the server's side while the test steps frames, hence the atomic flag. It
    // waits 500 times 10 ms, 5 s at most, so a test that fails before setting the flag does not
    // block the server for good.
    server.route("POST", "/api", [&](const bimtest::ServerRequest& request) {
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Json::Value batch;
        request.json(batch);
        return bimtest::ServerReply::json(batch);
    });
    insightstest::answerNetwork(true);
    KZInsightsConnector* connector = makeConnector();
    connector->setDispatchDelay(1.0f);
    connector->addEvent(event("dev-42", 1));
    // 400 frames are about 6.7 s, enough for the 5 s before the first check.
    ASSERT_TRUE(pf::test::runUntil([&] { return connector->getIsBusy(); }, 400));
    // The batch is already under way, so this event must wait for the next one. Clearing the whole
    // queue on the answer would lose it unsent.
    connector->addEvent(event("dev-42", 2));
    // The flag has to be set before finishAttempt, which would otherwise wait for an answer that
    // is being held back.
    release = true;
    ASSERT_TRUE(finishAttempt(connector));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.lastRequest().body.find("\"eid\":2"), std::string::npos);
    EXPECT_EQ(queuedEids(connector), std::vector<int>{2});
    // Puts the service's own handler back. The one above recorded nothing in the service, so the
    // service sees event 2 alone.
    service.addRoutes(server);
    ASSERT_TRUE(runAttempt(connector));
    EXPECT_EQ(service.receivedEids(), std::vector<int>{2});
    EXPECT_EQ(connector->getQueue()->getSize(), 0u);
}

// Both connectors use the same queue file. The second one loads event 1 from it and adds event 2,
// while the first knows event 1 only. If the first still saved its queue when its answer came, it
// would overwrite the file and event 2 would be gone. The price is that event 1 goes out twice,
// once from each connector.
TEST_F(KZInsightsConnectorTest, AConnectorReplacedInFlightLeavesTheFileToTheNewOne)
{
    std::atomic<bool> release{false};
    server.route("POST", "/api", [&](const bimtest::ServerRequest&) {
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return bimtest::ServerReply::text("ok");
    });
    insightstest::answerNetwork(true);
    KZInsightsConnector* first = makeConnector();
    // Replacing the active connector releases it, so the test holds its own reference until the
    // late answer has been handled.
    first->retain();
    first->addEvent(event("dev-42", 1));
    ASSERT_TRUE(pf::test::runUntil([&] { return first->getIsBusy(); }, 400));

    KZInsightsConnector* second = makeConnector();
    second->addEvent(event("dev-42", 2));
    release = true;
    ASSERT_TRUE(finishAttempt(first));
    EXPECT_TRUE(pf::LogCapture::androidContains("answer for a replaced connector"));
    first->release();

    // The file still holds both events, and the active connector sends them once.
    kz::KZInsightsEventQueue onDisk(KZInsightsConnector::kQueueFileName, KZInsightsConnector::getQueueKey());
    onDisk.load();
    EXPECT_EQ(queuedEids(second), (std::vector<int>{1, 2}));
    EXPECT_EQ(onDisk.getSize(), 2u);
    service.addRoutes(server);
    ASSERT_TRUE(runAttempt(second));
    EXPECT_EQ(service.receivedEids(), (std::vector<int>{1, 2}));
}

TEST_F(KZInsightsConnectorTest, ARestartSendsWhatWasNotAcknowledged)
{
    insightstest::answerNetwork(true);
    // Without a limit on the number of requests the fault stays until clearFaults, so nothing gets
    // through in the first half.
    server.misbehave("POST", "/api", bimtest::ServerFault::status500());
    {
        KZInsightsConnector* first = makeConnector();
        first->addEvent(event("dev-42", 1));
        first->addEvent(event("dev-42", 2));
        ASSERT_TRUE(runAttempt(first));
        EXPECT_EQ(first->getQueue()->getSize(), 2u);
    }
    // A new process: a connector made afresh reads the file.
    pf::test::resetAll();
    insightstest::answerDevice("dev-42");
    insightstest::answerNetwork(true);
    pf::FileUtils::shared()->setWritablePath(folder.slashPath());
    KZInsightsConnector::setEndpoint(server.baseUrl());
    server.clearFaults();
    KZInsightsConnector* second = makeConnector();
    EXPECT_EQ(queuedEids(second), (std::vector<int>{1, 2}));
    // The first process had these events in a batch that failed. After loading they must count as
    // unsent, not as part of a batch still under way.
    for (const KZInsightsEvent& e : second->getQueue()->getEvents())
        EXPECT_FALSE(e.getIsBatched());
    ASSERT_TRUE(runAttempt(second));
    EXPECT_EQ(service.receivedEids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(second->getQueue()->getSize(), 0u);
}

// The token is hidden in the log only; the request carries it in full. Event 130000 shows
// "<hidden>" as its value, while the other event and the service's answer are written out as they
// are.
TEST_F(KZInsightsConnectorTest, DumpsShowTheBatchAndTheAnswerButNotThePushToken)
{
    insightstest::answerNetwork(true);
    KZInsightsConnector::setIsLogEnabled(true);
    KZInsightsConnector* connector = makeConnector();
    connector->addEvent(KZInsightsEventFactory::createTokenEvent("secret-push-token"));
    connector->addEvent(KZInsightsEventFactory::createBuyEvent(3));
    ASSERT_TRUE(runAttempt(connector));

    // The service got the token itself.
    ASSERT_EQ(service.batches().size(), 1u);
    EXPECT_EQ(service.batches()[0]["events"][0]["ev"].asString(), "secret-push-token");
    EXPECT_FALSE(pf::LogCapture::androidContains("secret-push-token"));
    EXPECT_TRUE(pf::LogCapture::androidContains("======= Event =======\n{\"aid\":140,\"did\":\"2\",\"events\":[{"
                                                "\"eid\":130000,\"ev\":\"<hidden>\""));
    EXPECT_TRUE(pf::LogCapture::androidContains("\"eid\":90003"));
    EXPECT_TRUE(pf::LogCapture::androidContains("======= Response =======\n{\"received\":2,\"status\":\"ok\"}"));
    EXPECT_TRUE(pf::LogCapture::androidContains("Events cleared: 2\nTotal cleared: 2"));
}

TEST_F(KZInsightsConnectorTest, NothingIsTracedWithTheSwitchOff)
{
    insightstest::answerNetwork(true);
    KZInsightsConnector* connector = makeConnector();
    connector->addEvent(event("dev-42", 1));
    ASSERT_TRUE(runAttempt(connector));
    EXPECT_FALSE(pf::LogCapture::androidContains("======="));
    EXPECT_FALSE(pf::LogCapture::androidContains("Events cleared"));
}

// A second server takes the place of the fixture's, and the first one must not get a single
// request.
TEST_F(KZInsightsConnectorTest, TheEndpointIsASetting)
{
    EXPECT_EQ(KZInsightsConnector::getEndpoint(), server.baseUrl());
    bimtest::ScriptedServer other;
    bimtest::InsightsService otherService;
    otherService.addRoutes(other);
    ASSERT_TRUE(other.start());
    KZInsightsConnector::setEndpoint(other.baseUrl());
    insightstest::answerNetwork(true);
    KZInsightsConnector* connector = makeConnector();
    connector->addEvent(event("dev-42", 1));
    ASSERT_TRUE(runAttempt(connector));
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(otherService.receivedEids(), std::vector<int>{1});
}

// The service is reached over HTTPS with the peer checked: an untrusted
// certificate keeps the events queued, the trusted one lets them through.
TEST_F(KZInsightsConnectorTest, OverTlsTheServiceIsOnlyTrustedWithItsCertificateAuthority)
{
    bimtest::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    bimtest::ScriptedServer secure;
    bimtest::InsightsService secureService;
    secureService.addRoutes(secure);
    ASSERT_TRUE(secure.startTls(certificates));
    KZInsightsConnector::setEndpoint(secure.baseUrl());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // address begins with https.
    ASSERT_EQ(KZInsightsConnector::getEndpoint().rfind("https://", 0), 0u);
    kz::KZHTTPClient& client = kz::KZHTTPClient::getInstance();
    // This authority did not issue the server's certificate, so the connection fails before any
    // HTTP request is sent. That is why the server counts none and the event is still queued.
    client.setCertificateAuthorityFile(certificates.otherCaFile());

    insightstest::answerNetwork(true);
    KZInsightsConnector* connector = makeConnector();
    connector->setDispatchDelay(1.0f);
    connector->addEvent(event("dev-42", 1));
    ASSERT_TRUE(runAttempt(connector));
    EXPECT_EQ(secure.requestCount(), 0u);
    EXPECT_EQ(queuedEids(connector), std::vector<int>{1});

    // Nothing but the authority file changes: the same client and connector now deliver the same
    // event.
    client.setCertificateAuthorityFile(certificates.caFile());
    ASSERT_TRUE(runAttempt(connector));
    EXPECT_EQ(secureService.receivedEids(), std::vector<int>{1});
    EXPECT_TRUE(secure.lastRequest().overTls);
    EXPECT_EQ(connector->getQueue()->getSize(), 0u);
}

// Follows the reference counts through a replacement. A new connector starts at 1 and the active
// slot adds one, which gives 2. The replaced one drops to the single reference this test took.
// Setting the same connector again must neither add a reference nor release it on the way.
TEST(KZInsightsActiveConnector, MadeOnFirstUseWithIdZeroAndReplacedByTheApplications)
{
    insightstest::WritableFolder folder;
    KZInsightsConnector* first = KZInsightsConnector::getActiveConnector();
    EXPECT_EQ(first->getApplicationId(), 0);
    EXPECT_EQ(KZInsightsConnector::getActiveConnector(), first);
    first->retain();
    KZInsightsConnector* mine = new KZInsightsConnector(140);
    KZInsightsConnector::setActiveConnector(mine);
    EXPECT_EQ(first->retainCount(), 1u) << "the previous one is released";
    EXPECT_EQ(mine->retainCount(), 2u);
    KZInsightsConnector::setActiveConnector(mine);
    EXPECT_EQ(mine->retainCount(), 2u) << "setting it again changes nothing";
    EXPECT_EQ(KZInsightsConnector::getActiveConnector()->getApplicationId(), 140);
    EXPECT_EQ(mine->getDispatchDelay(), 20.0f);
    EXPECT_EQ(mine->getTimer(), 5.0f);
    EXPECT_FALSE(mine->getIsBusy());
    // Gives back the reference from new; the active slot still keeps the connector alive.
    mine->release();
    first->release();
}

// Sets nothing itself, so an endpoint, log switch or key left over from an earlier test in the
// same run would show here.
TEST(KZInsightsActiveConnector, DefaultsComeBackBetweenTests)
{
    EXPECT_EQ(std::string(KZInsightsConnector::getEndpoint()), KZInsightsConnector::kDefaultEndpoint);
    EXPECT_FALSE(KZInsightsConnector::getIsLogEnabled());
    EXPECT_EQ(KZInsightsConnector::getQueueKey(), KZInsightsConnector::kDefaultQueueKey);
}
