/*
 * Checks how requests travel between the queue and the service: a signed authentication goes first
 * and yields a token, the queued calls follow with that token, and each reply is handed to the
 * callback of its call. The tests script the service or the server, queue calls, run frames until
 * a condition holds or the connector is idle, and then compare methods, form fields, replies and
 * notifications. A call without a usable reply stays queued and is sent again, so several tests
 * look for one callback after two sends. Identity changes, restarts and offline periods are
 * applied to the same queue.
 */
#include "cloud/KZCloudConnector.h"

#include "CloudConnectorFixture.h"
#include "SHA1.h"
#include "cloud/KZCloudConnectorSettings.h"
#include "cloud/KZCloudRequestQueue.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "initializer/KZSharedInfos.h"
#include "network/KZHTTPClient.h"
#include "network/KZHTTPLogDump.h"
#include "support/ConsistencyGuard.h"
#include "pf/base/Log.h"
#include "notification/KZNotification.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cloudtest::CloudConnectorFixture;
using kz::KZCloudConnector;
using kz::KZCloudRequest;

class KZCloudConnectorTest : public CloudConnectorFixture {
protected:
    void queueConfig()
    {
        connector->addRequestAtEndAndProcessQueue(connector->createRequest(connector->getConfig(), false));
    }

    std::vector<std::string> methodsOfQueue() const
    {
        std::vector<std::string> methods;
        // A request without calls is the re-authentication put in by a new identity. An auth
        // request does hold a call, whose method name is empty, and so appears as "" in the list.
        for (const KZCloudRequest& r : connector->getqueue()->getRequests())
            methods.push_back(r.getCalls().empty() ? "<reauth>" : r.getCalls().front().getMethod());
        return methods;
    }
};

TEST(KZCloudConnector, ConstructionBeforeStartUpIsAProgrammingError)
{
    // Uses no fixture, since the fixture does the start-up whose absence is tested. The guard has
    // to be alive while the constructor runs, so that the failed check arrives as an exception.
    kz::test::ConsistencyGuard guard;
    EXPECT_THROW(cloudtest::RecordingConnector(), kz::test::ConsistencyError);
}

TEST_F(KZCloudConnectorTest, UrlsFollowTheEnvironmentAndAppPath)
{
    EXPECT_EQ(server.baseUrl() + "/framework-vantelo-v2.1/cloud/auth", connector->getAuthURL());
    EXPECT_EQ(server.baseUrl() + "/framework-vantelo-v2.1/cloud/call", connector->getCallURL());
    kz::KZCloudConnectorSettings::setBaseAddress(KZCloudConnector::kArchDevelopment, "https://dev.test");
    kz::KZCloudConnector* development = new kz::KZCloudConnector("144", "k", "2", KZCloudConnector::kArchDevelopment,
                                                                 "app", "q.data", "0123456789", false);
    EXPECT_EQ("https://dev.test/app/cloud/call", development->getCallURL());
    development->release();
}

TEST_F(KZCloudConnectorTest, FirstCallIsPrecededBySignedAuthentication)
{
    queueConfig();
    ASSERT_TRUE(runUntilIdle());

    EXPECT_EQ((std::vector<std::string>{"auth", "getConfig"}), cloud.methods());
    EXPECT_EQ(0, cloud.refusedCount());
    const std::vector<bimtest::ServerRequest> auth = requestsTo("auth");
    // The body is compared as a prefix up to "&t=", because the stamp that follows differs from
    // run to run.
    ASSERT_EQ(1u, auth.size());
    // The auth call has no method name; its parameters in name order.
    EXPECT_EQ(0u, auth[0].body.rfind("method=&device=android&key=test-api-key&nid=device-1&vapi=2&appid=140&t=", 0))
        << auth[0].body;
    EXPECT_EQ(std::string::npos, auth[0].body.find("token="));
    const std::string stamp = auth[0].form("t");
    // The signature is recomputed from the stamp as it was sent, so both ends must hash the very
    // same digits.
    EXPECT_EQ(kz::SHA1::hexDigest(stamp + cloudtest::kSigningConstant), auth[0].form("h"));

    const std::vector<bimtest::ServerRequest> calls = requestsTo("call");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("getConfig", calls[0].form("method"));
    EXPECT_EQ("token-1", calls[0].form("token"));
    // Each request gets a stamp of its own, and the call's must be later than that of the auth
    // request before it.
    EXPECT_GT(std::stol(calls[0].form("t")), std::stol(stamp));

    ASSERT_EQ(1u, connector->replies["getConfig"].size());
    EXPECT_NE(std::string::npos, connector->replies["getConfig"][0].find("\"type\":\"call\""));
    ASSERT_NE(nullptr, connector->getToken());
    EXPECT_EQ("token-1", *connector->getToken());

    // The service's user id reaches the document, the identity and observers once.
    EXPECT_EQ(cloud.auidOf("device-1"), connector->getUserDataDocument()->getAUID());
    EXPECT_EQ(cloud.auidOf("device-1"), kz::KZSharedInfos::getAUID());
    EXPECT_EQ((std::vector<std::string>{cloud.auidOf("device-1")}),
              payloads(KZCloudConnector::kAUIDDidChangeNotification));
    EXPECT_EQ(2, posted(KZCloudConnector::kRequestSucceededNotification));
}

TEST_F(KZCloudConnectorTest, SameAuidAgainChangesNothing)
{
    queueConfig();
    ASSERT_TRUE(runUntilIdle());
    const int lastSave = connector->getUserDataDocument()->getLastSaveTimestamp();
    cloud.expireSessions();
    // Error 9 makes the connector authenticate again, and that second auth reply brings the same
    // user id as the first.
    cloud.scriptError("getConfig", 9);
    queueConfig();
    ASSERT_TRUE(runUntilIdle());
    // The count of 1 dates from the first session; the unchanged save time shows that the document
    // was not written again either.
    EXPECT_EQ(1, posted(KZCloudConnector::kAUIDDidChangeNotification));
    EXPECT_EQ(lastSave, connector->getUserDataDocument()->getLastSaveTimestamp());
}

TEST_F(KZCloudConnectorTest, SignatureDependsOnTheStampOnly)
{
    std::string hash;
    KZCloudConnector::computeHash("1000", hash);
    EXPECT_EQ(kz::SHA1::hexDigest(std::string("1000") + cloudtest::kSigningConstant), hash);
    EXPECT_EQ(40u, hash.size());
    EXPECT_EQ(std::string::npos, hash.find_first_not_of("0123456789abcdef"));
}

TEST_F(KZCloudConnectorTest, InvalidTokenRenewsTheSessionAndRetriesWithARaisedDelay)
{
    cloud.scriptError("getConfig", 9);
    queueConfig();
    // Two waits are needed: first the service has seen the call, then its reply has been handled
    // and the new auth request stands in front of the old one.
    ASSERT_TRUE(runUntil([this] { return cloud.methods().size() == 2; }));
    ASSERT_TRUE(runUntil([this] { return connector->getqueue()->getSize() == 2; }));
    // The same request, behind the new auth request, waits a second longer.
    EXPECT_EQ(nullptr, connector->getToken());
    EXPECT_EQ(KZCloudRequest::kRequestTypeSessionAuth, connector->getqueue()->getRequests().front().getType());
    // Requests start with a delay of 1, and the refusal raised it by one.
    EXPECT_EQ(2, connector->getqueue()->getRequests().back().getProcessDelay());

    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"auth", "getConfig", "auth", "getConfig"}), cloud.methods());
    const std::vector<bimtest::ServerRequest> calls = requestsTo("call");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("token-1", calls[0].form("token"));
    EXPECT_EQ("token-2", calls[1].form("token"));
    // Two passes, two stamps, two signatures.
    EXPECT_NE(calls[0].form("t"), calls[1].form("t"));
    EXPECT_NE(calls[0].form("h"), calls[1].form("h"));
    // The refusal itself was not passed to the callback; the one reply is that of the second try.
    EXPECT_EQ(1u, connector->replies["getConfig"].size());
}

struct ErrorCase {
    const char* name;
    int code;
    bool retried;
    const char* logLine; // with logging on
};

class ErrorCodes : public KZCloudConnectorTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorCodes, CancelOrRetryTheCall)
{
    const ErrorCase& c = GetParam();
    // The log switch belongs to the class and outlives this test, so it is turned off again after
    // the run.
    KZCloudConnector::setIsLogEnabled(true);
    // The error is given once, so a retried call succeeds at its second try.
    cloud.scriptError("getConfig", c.code);
    queueConfig();
    ASSERT_TRUE(runUntilIdle());
    KZCloudConnector::setIsLogEnabled(false);

    const std::size_t configCalls = c.retried ? 2 : 1;
    // Counts just the config calls, because code 9 also brings a second auth into the list.
    std::size_t seen = 0;
    for (const std::string& m : cloud.methods())
        if (m == "getConfig") ++seen;
    EXPECT_EQ(configCalls, seen);
    // A cancelled call gets no callback; a retried one gets the good reply.
    EXPECT_EQ(c.retried ? 1u : 0u, connector->replies["getConfig"].size());
    if (c.logLine) {
        EXPECT_TRUE(pf::LogCapture::androidContains(c.logLine)) << c.logLine;
    }
    if (c.code == 10) {
        EXPECT_EQ((std::vector<std::string>{"getConfig"}), payloads(KZCloudConnector::kFBTokenInvalidNotification));
    } else {
        EXPECT_EQ(0, posted(KZCloudConnector::kFBTokenInvalidNotification));
    }
}

// Codes 6, 7, 8 and 10 end the call for good. Codes 9 and 11 keep it active, so it goes out once
// more; 11 has no log line to look for.
const ErrorCase kErrorCases[] = {
    {"MissingMethod6", 6, false, "Callback cancelled due to missing method name."},
    {"UnknownMethod7", 7, false, "Callback cancelled due to unknown method: getConfig."},
    {"MissingArgument8", 8, false, "Callback cancelled due to missing argument for method: getConfig."},
    {"InvalidToken9", 9, true, "Session closed due to invalid cloud token."},
    {"InvalidSocialToken10", 10, false, "getConfig callback cancelled due to invalid FB token."},
    {"OtherCode11", 11, true, nullptr},
};

INSTANTIATE_TEST_SUITE_P(KZCloudConnector, ErrorCodes, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST_F(KZCloudConnectorTest, BatchRepliesGoToTheirCallsByPosition)
{
    cloud.setResults("getConfig", Json::Value("config"));
    cloud.setResults("getInbox", Json::Value("inbox"));
    cloud.scriptError("getFriends", 11);
    std::vector<kz::KZCloudCall> calls = {connector->getConfig(), connector->getFriends("access", "[]"),
                                          connector->getInbox()};
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(calls, false));
    ASSERT_TRUE(runUntilIdle());

    // The second getFriends comes after the whole batch, with no new auth in between, as error 11
    // leaves the session open.
    EXPECT_EQ((std::vector<std::string>{"auth", "getConfig", "getFriends", "getInbox", "getFriends"}), cloud.methods());
    ASSERT_EQ(1u, connector->replies["getConfig"].size());
    EXPECT_NE(std::string::npos, connector->replies["getConfig"][0].find("\"config\""));
    EXPECT_NE(std::string::npos, connector->replies["getInbox"][0].find("\"inbox\""));
    // The retry carries only the call left active, as a single call.
    EXPECT_EQ("getFriends", requestsTo("call").back().form("method"));
    EXPECT_EQ(1u, connector->replies["getFriends"].size());
}

struct BatchIdCase {
    const char* name;
    // Edits the array of results before the service sends it, which is how a row reorders, doubles
    // or removes answers.
    bimtest::CloudService::BatchShaper shaper;
    // What each callback got (a fragment of its reply text), in order.
    std::vector<std::string> config, friends, inbox;
    const char* logLine; // or null
    std::size_t callRequests;
};

class BatchIds : public KZCloudConnectorTest, public testing::WithParamInterface<BatchIdCase> {};

TEST_P(BatchIds, ResultsGoToTheCallTheirIdNames)
{
    const BatchIdCase& c = GetParam();
    cloud.setResults("getConfig", Json::Value("config"));
    cloud.setResults("getFriends", Json::Value("friends"));
    cloud.setResults("getInbox", Json::Value("inbox"));
    cloud.setBatchShaper(c.shaper);
    // The place in this list is the id a call is sent under: getConfig 0, getFriends 1, getInbox
    // 2.
    std::vector<kz::KZCloudCall> calls = {connector->getConfig(), connector->getFriends("access", "[]"),
                                          connector->getInbox()};
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(calls, false));
    ASSERT_TRUE(runUntilIdle());

    const std::pair<const char*, const std::vector<std::string>*> expected[] = {
        {"getConfig", &c.config}, {"getFriends", &c.friends}, {"getInbox", &c.inbox}};
    for (const auto& [method, fragments] : expected) {
        const std::vector<std::string>& got = connector->replies[method];
        // Lengths come first, so that a missing reply stops the test before its text is read and
        // an extra one is noticed.
        ASSERT_EQ(fragments->size(), got.size()) << method;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NE(std::string::npos, got[i].find("\"" + (*fragments)[i] + "\"")) << method << ": " << got[i];
    }
    if (c.logLine) {
        EXPECT_TRUE(pf::LogCapture::androidContains(c.logLine));
    }
    EXPECT_EQ(c.callRequests, requestsTo("call").size());
    // Shows that results which match no call, or come twice, do not keep the request alive.
    EXPECT_TRUE(connector->getqueue()->getRequests().empty());
}

void reverseResults(Json::Value& results)
{
    Json::Value reversed(Json::arrayValue);
    // Counts down from size to 1 and reads i - 1, as the index is unsigned and could not fall
    // below 0 to end the loop.
    for (Json::ArrayIndex i = results.size(); i > 0; --i)
        reversed.append(results[i - 1]);
    results = reversed;
}

// Results go by id when each of them has an integer id, and by position for the whole batch
// otherwise. Positions are visible in the last two rows, which reverse the array: getConfig then
// receives "inbox" and getInbox "config".
const BatchIdCase kBatchIdCases[] = {
    {"Reordered", reverseResults, {"config"}, {"friends"}, {"inbox"}, nullptr, 1},
    {"Doubled",
     [](Json::Value& results) {
         // A second answer for call 0 that holds call 2's result.
         Json::Value again = results[2];
         // The array becomes ids 0, 1, 2, 0 and after the reversal 0, 2, 1, 0, so the copy comes
         // first. The first result for an id counts: getConfig gets "inbox" and its own answer is
         // the one ignored.
         again["id"] = 0;
         results.append(again);
         reverseResults(results);
     },
     {"inbox"},
     {"friends"},
     {"inbox"},
     "KZCloudConnector: a second batch result for id 0 is ignored",
     1},
    {"UnknownId",
     [](Json::Value& results) {
         // Three calls have the ids 0 to 2, so id 3 fits none; the other results must still
         // arrive.
         Json::Value stray = results[0];
         stray["id"] = 3;
         results.append(stray);
     },
     {"config"},
     {"friends"},
     {"inbox"},
     "KZCloudConnector: a batch result for id 3 names no call of the batch",
     1},
    {"OneMissing",
     [](Json::Value& results) {
         // Call 1 gets no result: it stays active and goes out again alone.
         results.removeIndex(1, nullptr);
     },
     {"config"},
     {"friends"},
     {"inbox"},
     nullptr,
     2},
    {"OneWithoutIdKeepsThePositions",
     [](Json::Value& results) {
         reverseResults(results);
         // After the reversal this is the result for getFriends. One absent id is enough to give
         // up ids for all three, and the middle one lands in the right place either way.
         results[1].removeMember("id");
     },
     {"inbox"},
     {"friends"},
     {"config"},
     nullptr,
     1},
    {"FractionalIdKeepsThePositions",
     [](Json::Value& results) {
         reverseResults(results);
         // Equal to 2 in value but stored as a real number, and that does not count as an id.
         results[0]["id"] = 2.0;
     },
     {"inbox"},
     {"friends"},
     {"config"},
     nullptr,
     1},
};

INSTANTIATE_TEST_SUITE_P(KZCloudConnector, BatchIds, testing::ValuesIn(kBatchIdCases),
                         [](const testing::TestParamInfo<BatchIdCase>& info) { return info.param.name; });

TEST_F(KZCloudConnectorTest, BatchIdsNameTheCallsAsSentThoughOneIsCancelledMeanwhile)
{
    // Opens the session first, so the batch leaves at once without an auth that the identity
    // change would disturb.
    queueConfig();
    ASSERT_TRUE(runUntilIdle());
    connector->replies.clear();
    cloud.setResults("getConfig", Json::Value("config"));
    cloud.setResults("getFriends", Json::Value("friends"));
    cloud.setResults("getInbox", Json::Value("inbox"));
    cloud.setBatchShaper(reverseResults);
    // Sent as ids 0, 1, 2; the new identity cancels the volatile inbox call
    // while the batch is out.
    std::vector<kz::KZCloudCall> calls = {connector->getInbox(), connector->getConfig(),
                                          connector->getFriends("access", "[]")};
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(calls, false));
    // Waits for the transfer to start, then blocks until it has ended. The service has the batch,
    // but its reply has not been handed out yet, which is the moment the identity changes.
    ASSERT_TRUE(runUntil([] { return kz::KZHTTPClient::getInstance().getPendingCount() > 0; }));
    ASSERT_TRUE(kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(5.0));
    ASSERT_EQ((std::vector<std::string>{"auth", "getConfig", "getInbox", "getConfig", "getFriends"}), cloud.methods());
    postIdentity("fb-3", nullptr, "facebook");
    ASSERT_TRUE(runUntilIdle());

    // The ids keep their meaning from the moment of sending. If they were counted over the calls
    // still active, id 1 would name getFriends and id 2 nothing, and the replies would go astray.
    ASSERT_EQ(1u, connector->replies["getConfig"].size());
    EXPECT_NE(std::string::npos, connector->replies["getConfig"][0].find("\"config\""));
    ASSERT_EQ(1u, connector->replies["getFriends"].size());
    EXPECT_NE(std::string::npos, connector->replies["getFriends"][0].find("\"friends\""));
    EXPECT_TRUE(connector->replies["getInbox"].empty());
}

TEST_F(KZCloudConnectorTest, BatchBodyIsSentWholeHoweverLarge)
{
    Json::Value& root = connector->getUserDataDocument()->getDocument();
    root["userData"]["big"] = std::string(150000, 'b');
    // The lambda runs on the spot and yields the user data as compact JSON, the form pushData
    // takes.
    std::vector<kz::KZCloudCall> calls = {connector->pushData(
                                              [&] {
                                                  std::string text;
                                                  kz::KZSecureJSONDocument::getValueAsString(root["userData"], text,
                                                                                             false);
                                                  return text;
                                              }(),
                                              3),
                                          connector->getConfig()};
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(calls, false));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"auth", "pushData", "getConfig"}), cloud.methods());
    EXPECT_EQ(150000u, cloud.save("device-1").data["big"].asString().size());
}

TEST_F(KZCloudConnectorTest, BatchReplyWithATopLevelErrorIsOneResult)
{
    std::vector<Json::Value> results;
    Json::Value reply(Json::objectValue);
    reply["type"] = "call";
    reply["method"] = "batch";
    reply["results"] = Json::Value(Json::arrayValue);
    reply["results"].append(1);
    reply["results"].append(2);
    // Without an error each element of the array becomes a result of its own, here two.
    KZCloudConnector::checkBatch(reply, results);
    EXPECT_EQ(2u, results.size());
    // A reply with an error on top concerns the whole batch, so it is returned unsplit and the
    // array beside it is not used. The size falls from 2 to 1, so results is refilled and not
    // appended to.
    reply["error"]["code"] = 9;
    KZCloudConnector::checkBatch(reply, results);
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(reply, results[0]);
    // A reply that is no object also counts as one result.
    KZCloudConnector::checkBatch(Json::Value("text"), results);
    EXPECT_EQ(1u, results.size());
}

TEST_F(KZCloudConnectorTest, EmptyQueueSendsNothingOnlineOrOffline)
{
    pf::test::runFrames(30, cloudtest::kFrame);
    cloudtest::reportNetwork(false);
    pf::test::runFrames(30, cloudtest::kFrame);
    // Not even an auth request goes out: a session is opened when there is a call to send.
    EXPECT_EQ(0u, server.requestCount());
    EXPECT_EQ(KZCloudConnector::kSyncStateOffline, connector->getSyncState());
    cloudtest::reportNetwork(true);
    // No frame runs between the report and this check; with nothing queued the state follows the
    // network at once.
    EXPECT_EQ(KZCloudConnector::kSyncStateIdle, connector->getSyncState());
}

TEST_F(KZCloudConnectorTest, OfflineRequestsWaitAndGoOutWhenTheNetworkReturns)
{
    cloudtest::reportNetwork(false);
    queueConfig();
    pf::test::runFrames(120, cloudtest::kFrame);
    EXPECT_EQ(0u, server.requestCount());
    EXPECT_EQ(1, connector->getqueue()->getSize());
    cloudtest::reportNetwork(true);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(1u, connector->replies["getConfig"].size());
}

TEST_F(KZCloudConnectorTest, AuthReplyWithoutTokenLeavesNoSessionAndAuthenticatesAgain)
{
    cloud.setAuthWithoutToken(true);
    queueConfig();
    // A reply without a token counts as no session, so auth is repeated; two requests prove it is
    // not given up after the first.
    ASSERT_TRUE(runUntil([this] { return requestsTo("auth").size() >= 2; }));
    EXPECT_EQ(nullptr, connector->getToken());
    EXPECT_TRUE(requestsTo("call").empty());
    cloud.setAuthWithoutToken(false);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(1u, connector->replies["getConfig"].size());
}

TEST_F(KZCloudConnectorTest, FailingAuthBacksOff)
{
    server.misbehave("POST", "/framework-vantelo-v2.1/cloud/auth", bimtest::ServerFault::status500());
    queueConfig();
    // Five simulated seconds: waits of 1, 2 and 3 s after the failures.
    runUntil([] { return false; }, 5.0f);
    const std::size_t attempts = requestsTo("auth").size();
    // After waits of 1 and 2 s the third try comes at about 3 s, and the fourth would be due at
    // about 6 s, past the window. The lower bound allows for slow failures.
    EXPECT_GE(attempts, 2u);
    EXPECT_LE(attempts, 3u);
    EXPECT_EQ(static_cast<int>(attempts), posted(KZCloudConnector::kRequestFailedNotification));
    // The auth request stays on top; the call behind it.
    EXPECT_EQ((std::vector<std::string>{"", "getConfig"}), methodsOfQueue());
    server.clearFaults();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(1u, connector->replies["getConfig"].size());
}

struct FaultCase {
    const char* name;
    bimtest::ServerFault fault;
    bool httpFailure; // else a reply that is no JSON
};

class MisbehavingServer : public KZCloudConnectorTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(MisbehavingServer, EveryRequestEndsInOneCallbackAndNothingIsLost)
{
    const FaultCase& c = GetParam();
    queueConfig();
    // Waits for the session, so that the fault meets the call and not the auth request.
    ASSERT_TRUE(runUntil([this] { return connector->getToken() != nullptr; }));
    // The row is const, so the limit to a single request is set on a copy. With it the second try
    // gets a normal answer.
    bimtest::ServerFault fault = c.fault;
    server.misbehave("POST", "/framework-vantelo-v2.1/cloud/call", fault.onlyNext(1));
    ASSERT_TRUE(runUntil(
        [this] { return !requestsTo("call").empty() && kz::KZHTTPClient::getInstance().getPendingCount() == 0; }));

    // Not acknowledged: still queued, with the failure seen once.
    EXPECT_EQ((std::vector<std::string>{"getConfig"}), methodsOfQueue());
    EXPECT_EQ(c.httpFailure ? 1 : 0, posted(KZCloudConnector::kRequestFailedNotification));
    // An HTTP failure leaves the request's delay at 1, while a reply that cannot be read raises it
    // to 2.
    EXPECT_EQ(c.httpFailure ? 1 : 2, connector->getqueue()->getRequests().front().getProcessDelay());
    EXPECT_TRUE(connector->replies["getConfig"].empty());
    if (!c.httpFailure) {
        EXPECT_TRUE(pf::LogCapture::androidContains("KZCloudConnector: a reply is not JSON"));
    }

    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(2u, requestsTo("call").size());
    EXPECT_EQ(1u, connector->replies["getConfig"].size());
}

// The flag tells who notices the fault. An empty body or one nested too deeply arrives properly
// and is refused by the JSON reader, although 5000 brackets opened and closed are well formed.
// Five megabytes of spaces before {} would be valid JSON too, but the size limit ends that
// transfer first, so it counts as an HTTP failure.
const FaultCase kFaultCases[] = {
    {"NoAnswer", bimtest::ServerFault::noAnswer(), true},
    {"Reset", bimtest::ServerFault::reset(), true},
    {"SlowDripPastTheTimeOut", bimtest::ServerFault::slowDrip(1, 400), true},
    {"Status500", bimtest::ServerFault::status500(), true},
    {"Redirect", bimtest::ServerFault::redirect(302, "/elsewhere"), true},
    {"Garbage", bimtest::ServerFault::garbage(), true},
    {"TruncatedBody", bimtest::ServerFault::truncatedBody(), true},
    {"EmptyBody", bimtest::ServerFault::emptyBody(), false},
    {"NestedPastTheReaderLimit", bimtest::ServerFault::replacedBody(std::string(5000, '[') + std::string(5000, ']')),
     false},
    {"NestedCallReplyPastTheReaderLimit",
     bimtest::ServerFault::replacedBody(R"({"type":"call","results":)" + std::string(1200, '[') +
                                        std::string(1200, ']') + "}"),
     false},
    {"BodyPastTheSizeLimit", bimtest::ServerFault::replacedBody(std::string(5 * 1024 * 1024, ' ') + "{}"), true},
    {"EndlessChunkedBody", bimtest::ServerFault::endlessChunked(), true},
};

INSTANTIATE_TEST_SUITE_P(KZCloudConnector, MisbehavingServer, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(KZCloudConnectorTest, ReplyThatIsNoJsonWhileSynchronisingGoesOfflineThenBack)
{
    // Opens the session beforehand, so the fault meets the status check.
    queueConfig();
    ASSERT_TRUE(runUntilIdle());
    server.misbehave("POST", "/framework-vantelo-v2.1/cloud/call", bimtest::ServerFault::emptyBody().onlyNext(1));
    syncStates.clear();
    connector->synchronize(false);
    ASSERT_TRUE(runUntilIdle());
    // Synchronising, offline after the unreadable reply, synchronising again
    // at once (still queued, network up), then done.
    EXPECT_EQ((std::vector<int>{0, 1, 0, 2}), syncStates);
}

TEST_F(KZCloudConnectorTest, SecretsNeverReachTheDumps)
{
    KZCloudConnector::setIsLogEnabled(true);
    // Three secrets go out in one batch and one in a single call, so both shapes of request are
    // dumped.
    std::vector<kz::KZCloudCall> calls = {connector->getFriends("secret-access", "[]"),
                                          connector->setCRM("{}", "secret-fb"),
                                          connector->setNotificationToken("secret-push-batch")};
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(calls, false));
    queueConfig();
    connector->addRequestAtEndAndProcessQueue(
        connector->createRequest(connector->setNotificationToken("secret-push-single"), false));
    ASSERT_TRUE(runUntilIdle());
    KZCloudConnector::setIsLogEnabled(false);

    int calls_dumped = 0;
    int responses_dumped = 0;
    for (const pf::AndroidLogLine& line : pf::LogCapture::androidLines()) {
        if (line.text.rfind("======= Call =======", 0) == 0) ++calls_dumped;
        if (line.text.rfind("======= Response =======", 0) == 0) ++responses_dumped;
        for (const char* secret : {cloudtest::kApiKey, "secret-access", "secret-fb", "secret-push-batch",
                                   "secret-push-single", "token-1", "token-2"})
            EXPECT_EQ(std::string::npos, line.text.find(secret)) << secret << " in " << line.text;
    }
    // Auth, the batch, getConfig and the single push token make four requests, each with its
    // response.
    EXPECT_EQ(4, calls_dumped);
    EXPECT_EQ(4, responses_dumped);
    EXPECT_TRUE(pf::LogCapture::androidContains(std::string("&notificationToken=") + kz::KZHTTPLogDump::kHidden));
    EXPECT_TRUE(pf::LogCapture::androidContains(std::string("&token=") + kz::KZHTTPLogDump::kHidden));
    EXPECT_TRUE(pf::LogCapture::androidContains(std::string("&key=") + kz::KZHTTPLogDump::kHidden));
    // The session token also comes back in the auth reply, so the JSON of responses has to be
    // masked too.
    EXPECT_TRUE(pf::LogCapture::androidContains(std::string("\"token\":\"") + kz::KZHTTPLogDump::kHidden));
    // The service got the real values.
    EXPECT_EQ(0, cloud.refusedCount());
}

TEST_F(KZCloudConnectorTest, NewIdentityDropsVolatileCallsAndReauthenticates)
{
    cloudtest::reportNetwork(false);
    kz::KZCloudCall kept = connector->getConfig(); // not volatile
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(kept, false));
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(connector->getInbox(), false));
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(connector->setMyScore(1500), false));

    postIdentity("fb-1", "Bim", "facebook");
    // Volatile calls are dropped at once; the re-authentication waits its turn.
    EXPECT_EQ((std::vector<std::string>{"getConfig", "getInbox", "setMyScore", "<reauth>"}), methodsOfQueue());
    // Adds the first two requests: getConfig has 1 active call, getInbox, being volatile, has 0,
    // and with the constant 1 the sum is 2.
    EXPECT_EQ(2, connector->getqueue()->getRequests().front().getActiveCallsCount() +
                     std::next(connector->getqueue()->getRequests().begin())->getActiveCallsCount() + 1);
    kz::KZCloudUserDataDocument* document = connector->getUserDataDocument();
    EXPECT_EQ("fb-1", document->getNID());
    EXPECT_EQ("facebook", document->getDevice());
    EXPECT_EQ("android", document->getPreviousDevice());
    // Empty because the identity that was left was no Facebook one.
    EXPECT_EQ("", document->getPreviousFBID());
    EXPECT_EQ("Bim", document->getUserName());
    EXPECT_EQ("fb-1", kz::KZSharedInfos::getNID());
    EXPECT_EQ("facebook", kz::KZSharedInfos::getDevice());
    EXPECT_EQ("android", kz::KZSharedInfos::getPreviousDevice());

    cloudtest::reportNetwork(true);
    ASSERT_TRUE(runUntil([this] { return cloud.methods().size() >= 3; }));
    ASSERT_TRUE(runUntilIdle());
    const std::vector<std::string> methods = cloud.methods();
    ASSERT_GE(methods.size(), 4u);
    // The re-authentication kept its place behind getConfig, so that call still goes out in the
    // first session. The status check follows the second auth, as it has to ask about the new
    // identity's save.
    EXPECT_EQ((std::vector<std::string>{"auth", "getConfig", "auth", "checkSaveStatus"}),
              std::vector<std::string>(methods.begin(), methods.begin() + 4));
    EXPECT_FALSE(connector->getIsInConflict());
    EXPECT_EQ(1u, connector->replies["getConfig"].size());
    EXPECT_TRUE(connector->replies["setMyScore"].empty());
    EXPECT_TRUE(connector->replies["getInbox"].empty());
    // The new session was asked for under the new identity.
    EXPECT_EQ("fb-1", requestsTo("auth").back().form("nid"));
    EXPECT_EQ("facebook", requestsTo("auth").back().form("device"));
}

TEST_F(KZCloudConnectorTest, LeavingFacebookRemembersTheSocialId)
{
    postIdentity("fb-1", nullptr, "facebook");
    // Both changes happen before a frame runs. The id of the Facebook identity being left is kept
    // as the previous one.
    postIdentity("device-1", nullptr, "android");
    kz::KZCloudUserDataDocument* document = connector->getUserDataDocument();
    EXPECT_EQ("fb-1", document->getPreviousFBID());
    EXPECT_EQ("facebook", document->getPreviousDevice());
    EXPECT_EQ("fb-1", kz::KZSharedInfos::getPreviousFBID());
    EXPECT_EQ("android", kz::KZSharedInfos::getDevice());
    ASSERT_TRUE(runUntilIdle());
}

TEST_F(KZCloudConnectorTest, SameIdentityAgainDoesNothing)
{
    // The id decides: with device-1 unchanged, the different name and device kind are ignored too.
    postIdentity("device-1", "Bim", "facebook");
    pf::Ref* notADictionary = pf::String::create("device-2");
    pf::NotificationCenter::shared()->postNotification(KZCloudConnector::kCheckForNIDChangeNotification,
                                                       notADictionary);
    EXPECT_EQ(0, connector->getqueue()->getSize());
    EXPECT_EQ("android", connector->getUserDataDocument()->getDevice());
    EXPECT_EQ("", connector->getUserDataDocument()->getUserName());
}

TEST_F(KZCloudConnectorTest, IdentityChangeWhileAuthIsInFlightIgnoresItsReply)
{
    queueConfig();
    // Lets the auth reply come in without being handed out, so that it still belongs to the old
    // identity when the new one arrives.
    ASSERT_TRUE(runUntil([] { return kz::KZHTTPClient::getInstance().getPendingCount() > 0; }));
    ASSERT_TRUE(kz::KZHTTPClient::getInstance().waitUntilNoTransferInFlight(5.0));
    postIdentity("fb-2", nullptr, "facebook");
    ASSERT_TRUE(runUntilIdle());
    const std::vector<bimtest::ServerRequest> calls = requestsTo("call");
    ASSERT_FALSE(calls.empty());
    // token-1 was issued to the identity that was left, so no call may use it.
    for (const bimtest::ServerRequest& call : calls)
        EXPECT_NE("token-1", call.form("token")) << call.form("method");
    EXPECT_EQ(1u, connector->replies["getConfig"].size());
}

TEST_F(KZCloudConnectorTest, PushTokenIsSentOnRequest)
{
    pf::NotificationCenter::shared()->postNotification(kz::KZNotification::kSendRemoteNotificationTokenNotification,
                                                       pf::String::create("push-1"));
    // Posted without a token, this one must not cause a request; the count below is 1.
    pf::NotificationCenter::shared()->postNotification(kz::KZNotification::kSendRemoteNotificationTokenNotification);
    ASSERT_TRUE(runUntilIdle());
    const std::vector<bimtest::ServerRequest> calls = requestsTo("call");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("setNotificationToken", calls[0].form("method"));
    EXPECT_EQ("push-1", calls[0].form("notificationToken"));
}

TEST_F(KZCloudConnectorTest, SavedRequestsSurviveARestart)
{
    cloudtest::reportNetwork(false);
    // The second argument of createRequest marks the request for the queue file. The text has &
    // and a space to check that neither the file nor the form encoding alters it.
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(connector->setAction("gift", "a&b c"), true));
    restartConnector();
    ASSERT_EQ(1, connector->getqueue()->getSize());
    cloudtest::reportNetwork(true);
    ASSERT_TRUE(runUntilIdle());
    const std::vector<bimtest::ServerRequest> calls = requestsTo("call");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("setAction", calls[0].form("method"));
    EXPECT_EQ("a&b c", calls[0].form("data"));
    // A reloaded call's reply has nowhere to go.
    EXPECT_TRUE(connector->replies["setAction"].empty());
    // A second restart reads the file again and shows that the answered request was removed from
    // it.
    restartConnector();
    EXPECT_EQ(0, connector->getqueue()->getSize());
}

TEST_F(KZCloudConnectorTest, QueueFileRequestsWaitForTheDocument)
{
    cloudtest::reportNetwork(false);
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(connector->setAction("gift", "x"), true));
    connector->release();
    connector = nullptr;
    // The network is back before the new connector exists, so what holds the request is the absent
    // document.
    cloudtest::reportNetwork(true);
    connector = new cloudtest::RecordingConnector();
    pf::test::runFrames(90, cloudtest::kFrame);
    EXPECT_EQ(0u, server.requestCount());
    auto* document = new kz::KZCloudUserDataDocument(cloudtest::kSaveFile, cloudtest::kSaveKey);
    document->load();
    connector->setUserDataDocument(document);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"auth", "setAction"}), cloud.methods());
}

} // namespace
