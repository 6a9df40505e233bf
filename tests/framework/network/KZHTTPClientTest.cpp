/*
 * Tests the HTTP client end to end against a scripted server running in the test. A request is
 * sent to a worker that performs the transfer, the response is queued, and stepping frames
 * delivers it to the receiver's callback on the main thread. Most tests go through sendOne, which
 * does all of this and returns what was received; tests of queueing, stopping or destruction do
 * the steps by hand. The fixture deletes the cookie file before each test and gives each a new
 * server and receiver. The server records the requests it sees, so tests check both what was sent
 * and what came back.
 */
#include "network/KZHTTPClient.h"

#include "HttpTestSupport.h"
#include "support/server/HttpSettle.h"
#include "support/server/ScriptedServer.h"
#include "support/server/TestCertificates.h"

#include "pf/platform/FileUtils.h"
#include "pf/test/Frame.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using bimtest::ScriptedServer;
using bimtest::ServerFault;
using bimtest::ServerReply;
using bimtest::ServerRequest;
using httptest::makeRequest;
using httptest::Receiver;
using httptest::sendAndDeliver;
using kz::KZHTTPClient;
using kz::KZHTTPRequest;

namespace {

// The server and receiver belong to the test, while the client is a singleton that code reaches
// through getInstance.
class KZHTTPClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Cookies are kept on disk, so a file left by an earlier test would add a Cookie header to
        // this one's requests.
        std::remove(cookiesPath().c_str());
        server.route("*", "/hello", [](const ServerRequest&) { return ServerReply::text("hello"); });
        // Echoes the method and body as "POST|x=1", which lets a test see in the answer what
        // reached the server.
        server.route("*", "/echo", [](const ServerRequest& r) {
            return ServerReply::bytes(r.method + "|" + r.body, "application/octet-stream");
        });
        // "/status/" is 8 characters long, so "/status/404" gives the text "404" and the server
        // answers with that status.
        server.route("*", "/status/*",
                     [](const ServerRequest& r) { return ServerReply::text("status", std::stoi(r.path.substr(8))); });
        ASSERT_TRUE(server.start());
        receiver = new Receiver();
    }

    void TearDown() override
    {
        // The client goes at the harness reset; the receiver is released now,
        // any request still holding it keeps it alive until then.
        receiver->release();
    }

    static std::string cookiesPath() { return pf::FileUtils::shared()->getWritablePath() + "kzhttpcookies"; }

    // Uses up the caller's reference to the request, since sendAndDeliver releases it; the request
    // must not be touched afterwards. The check is an EXPECT because a gtest ASSERT cannot be used
    // in a function that returns a value. The empty Received covers the case where nothing has
    // arrived at all.
    httptest::Received sendOne(KZHTTPRequest* request)
    {
        EXPECT_TRUE(sendAndDeliver(request, *receiver));
        return receiver->received.empty() ? httptest::Received() : receiver->received.back();
    }

    ScriptedServer server;
    Receiver* receiver = nullptr;
};

TEST_F(KZHTTPClientTest, GetDeliversBodyHeaderAndStatusOnTheMainThread)
{
    KZHTTPRequest* request = makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello?x=1"), receiver);
    int marker = 0;
    // The client hands this pointer back untouched, so comparing addresses is enough.
    request->setUserData(&marker);
    const httptest::Received r = sendOne(request);
    EXPECT_TRUE(r.succeed);
    EXPECT_EQ(200, r.code);
    EXPECT_EQ("hello", r.body);
    // rfind with position 0 matches only at the very start, so the status line must come first in
    // the header text.
    EXPECT_EQ(0u, r.header.rfind("HTTP/1.1 200 OK\r\n", 0));
    EXPECT_NE(std::string::npos, r.header.find("Content-Length: 5\r\n"));
    EXPECT_TRUE(r.error.empty());
    EXPECT_TRUE(r.onMainThread);
    EXPECT_EQ(&marker, r.userData);
    ASSERT_EQ(1u, server.requestCount());
    EXPECT_EQ("GET", server.lastRequest().method);
    EXPECT_EQ("1", server.lastRequest().queryField("x"));
    // Response and request are gone after the callback: the receiver is held by nobody else.
    pf::test::step(1.0f / 60);
    EXPECT_EQ(1u, receiver->retainCount());
}

// One row of the method table. sendsBody says whether the body given to the request is expected to
// reach the server.
struct MethodCase {
    const char* name;
    KZHTTPRequest::HttpRequestType type;
    const char* method;
    bool sendsBody;
};

class KZHTTPClientMethodTest : public KZHTTPClientTest, public testing::WithParamInterface<MethodCase> {};

TEST_P(KZHTTPClientMethodTest, SendsMethodAndBody)
{
    const MethodCase& c = GetParam();
    const std::string body = "a=1&b=two";
    // Every method is given the same body. GET and DELETE must drop it, which the server sees as
    // an empty body.
    const httptest::Received r = sendOne(makeRequest(c.type, server.url("/echo"), receiver, body));
    EXPECT_TRUE(r.succeed);
    EXPECT_EQ(200, r.code);
    const ServerRequest seen = server.lastRequest();
    EXPECT_EQ(c.method, seen.method);
    EXPECT_EQ(c.sendsBody ? body : std::string(), seen.body);
    if (c.sendsBody) {
        // No content-type line given: the library's default form type.
        EXPECT_EQ("application/x-www-form-urlencoded", seen.header("Content-Type"));
        EXPECT_EQ("two", seen.form("b"));
    }
}

// The last argument names each instance after its method, so a failure shows "Post" instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Methods, KZHTTPClientMethodTest,
                         testing::Values(MethodCase{"Get", KZHTTPRequest::kHttpGet, "GET", false},
                                         MethodCase{"Post", KZHTTPRequest::kHttpPost, "POST", true},
                                         MethodCase{"Put", KZHTTPRequest::kHttpPut, "PUT", true},
                                         MethodCase{"Delete", KZHTTPRequest::kHttpDelete, "DELETE", false}),
                         [](const testing::TestParamInfo<MethodCase>& info) { return info.param.name; });

TEST_F(KZHTTPClientTest, OnlyStatus200CountsAsSuccess)
{
    // Other 2xx codes count as failures too: 201 and 204 give succeed false, yet the real status
    // is still reported in the code.
    struct Case {
        int status;
        bool succeed;
    } cases[] = {{200, true}, {201, false}, {204, false}, {304, false}, {404, false}, {500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const httptest::Received r =
            sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/status/" + std::to_string(c.status)), receiver));
        EXPECT_EQ(c.succeed, r.succeed);
        EXPECT_EQ(c.status, r.code);
        // The library writes no message for a completed transfer.
        EXPECT_TRUE(r.error.empty());
        // HTTP allows no body with these two statuses, whatever text the route supplies.
        if (c.status == 204 || c.status == 304) {
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST_F(KZHTTPClientTest, RedirectsAreFollowedForGetAndDeleteOnly)
{
    struct Case {
        KZHTTPRequest::HttpRequestType type;
        const char* method;
        int status;
        bool followed;
    } cases[] = {
        {KZHTTPRequest::kHttpGet, "GET", 301, true},       {KZHTTPRequest::kHttpGet, "GET", 302, true},
        {KZHTTPRequest::kHttpGet, "GET", 303, true},       {KZHTTPRequest::kHttpGet, "GET", 307, true},
        {KZHTTPRequest::kHttpDelete, "DELETE", 302, true}, {KZHTTPRequest::kHttpDelete, "DELETE", 307, true},
        {KZHTTPRequest::kHttpPost, "POST", 301, false},    {KZHTTPRequest::kHttpPost, "POST", 302, false},
        {KZHTTPRequest::kHttpPost, "POST", 303, false},    {KZHTTPRequest::kHttpPost, "POST", 307, false},
        {KZHTTPRequest::kHttpPut, "PUT", 302, false},      {KZHTTPRequest::kHttpPut, "PUT", 307, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status));
        // Without this the counts below would include the requests of earlier cases.
        server.clearRequests();
        server.misbehave("*", "/moved", ServerFault::redirect(c.status, server.url("/hello")));
        const httptest::Received r = sendOne(makeRequest(c.type, server.url("/moved"), receiver, "k=v"));
        if (c.followed) {
            EXPECT_TRUE(r.succeed);
            EXPECT_EQ(200, r.code);
            EXPECT_EQ("hello", r.body);
            // One request for /moved and one for /hello.
            ASSERT_EQ(2u, server.requestCount());
            EXPECT_EQ("/hello", server.lastRequest().path);
        } else {
            // A redirect that is not followed is delivered as the response itself: a POST answered
            // with 302 gives code 302 and succeed false, and the server sees a single request.
            EXPECT_FALSE(r.succeed);
            EXPECT_EQ(c.status, r.code);
            EXPECT_EQ(1u, server.requestCount());
        }
    }
}

TEST_F(KZHTTPClientTest, BodyWithZeroBytesIsSentWhole)
{
    // The length is given because the constructor would otherwise stop at the first zero and keep
    // only "a". The six bytes are a, 0, b, 0, 0 and c.
    const std::string body("a\0b\0\0c", 6);
    const httptest::Received r = sendOne(makeRequest(KZHTTPRequest::kHttpPost, server.url("/echo"), receiver, body));
    EXPECT_TRUE(r.succeed);
    EXPECT_EQ(body, server.lastRequest().body);
    EXPECT_EQ("6", server.lastRequest().header("Content-Length"));
    // The answer contains the zeros as well, so the receiving side is checked along with the
    // sending side.
    EXPECT_EQ("POST|" + body, r.body);
}

TEST_F(KZHTTPClientTest, EmptyPostBodyIsSentAsZeroLength)
{
    // makeRequest sets no data for an empty body, so this covers a POST whose data was never set.
    // It must still announce a length of 0.
    const httptest::Received r = sendOne(makeRequest(KZHTTPRequest::kHttpPost, server.url("/echo"), receiver));
    EXPECT_TRUE(r.succeed);
    EXPECT_EQ("0", server.lastRequest().header("Content-Length"));
    EXPECT_EQ("POST|", r.body);
}

TEST_F(KZHTTPClientTest, HeaderLinesAreSentAsGiven)
{
    KZHTTPRequest* request = makeRequest(KZHTTPRequest::kHttpPost, server.url("/echo"), receiver, "{}");
    // The content type given here must replace the form type that the library uses by default for
    // a POST.
    request->setHeaders({"Content-type: application/json", "X-Bim: one two"});
    sendOne(request);
    EXPECT_EQ("application/json", server.lastRequest().header("Content-Type"));
    EXPECT_EQ("one two", server.lastRequest().header("X-Bim"));
}

TEST_F(KZHTTPClientTest, RequestWithoutMethodIsAnsweredWithoutTransferAndReportsSuccess)
{
    // Built by hand because makeRequest always sets a method.
    auto* request = new KZHTTPRequest();
    request->setUrl(server.url("/hello"));
    request->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
    const httptest::Received r = sendOne(request);
    // Success here does not mean that anything was fetched: the code of -1 and the empty header
    // are what tell this answer from a real one.
    EXPECT_TRUE(r.succeed);
    EXPECT_EQ(-1, r.code);
    EXPECT_TRUE(r.body.empty());
    EXPECT_TRUE(r.header.empty());
    EXPECT_EQ(0u, server.requestCount());
}

TEST_F(KZHTTPClientTest, RequestWithoutTargetIsTransferredAndReleasedUnseen)
{
    KZHTTPClient& client = KZHTTPClient::getInstance();
    // With a null receiver, makeRequest sets no callback, so nobody is told when the transfer
    // ends.
    KZHTTPRequest* request = makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), nullptr);
    client.send(request);
    request->release();
    ASSERT_TRUE(client.waitUntilNoTransferInFlight(5.0));
    EXPECT_EQ(1u, server.requestCount());
    // A request stays pending after its transfer has finished, until a frame has dealt with its
    // response. That is why the count is still 1 here and falls to 0 only after the steps.
    EXPECT_EQ(1, client.getPendingCount());
    pf::test::step(1.0f / 60);
    pf::test::step(1.0f / 60);
    EXPECT_EQ(0, client.getPendingCount());
    EXPECT_FALSE(client.hasResponseWaiting());
    EXPECT_TRUE(receiver->received.empty());
}

TEST_F(KZHTTPClientTest, NullSendStartsTheWorkerAndQueuesNothing)
{
    KZHTTPClient& client = KZHTTPClient::getInstance();
    client.send(nullptr);
    EXPECT_EQ(0, client.getPendingCount());
    EXPECT_FALSE(client.hasTransferInFlight());
    // Frames with nothing pending must leave the dispatcher paused.
    pf::test::runFrames(3, 1.0f / 60);
    EXPECT_TRUE(client.isDispatcherPaused());
    // The worker started by the null send performs the next request.
    sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), receiver));
    EXPECT_EQ(1u, receiver->received.size());
}

TEST_F(KZHTTPClientTest, ThreeRequestsInOneFrameAreAnsweredInOrderOnePerFrame)
{
    // All three are sent before any frame is stepped, so they wait in the queue together.
    KZHTTPClient& client = KZHTTPClient::getInstance();
    for (const char* path : {"/echo?n=1", "/echo?n=2", "/echo?n=3"}) {
        KZHTTPRequest* request = makeRequest(KZHTTPRequest::kHttpGet, server.url(path), receiver);
        client.send(request);
        request->release();
    }
    EXPECT_EQ(3, client.getPendingCount());
    ASSERT_TRUE(client.waitUntilNoTransferInFlight(5.0));
    ASSERT_TRUE(pf::test::runUntil([&] { return receiver->received.size() == 3; }, 10));
    const auto seen = server.requests();
    ASSERT_EQ(3u, seen.size());
    // The server's view proves the order of the transfers, and the receiver's view the order of
    // the deliveries.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::to_string(i + 1), seen[i].queryField("n"));
        EXPECT_EQ(server.url(std::string("/echo?n=") + std::to_string(i + 1)), receiver->received[i].url);
    }
    // Each delivery takes a frame of its own, even though all three responses were ready before
    // the first step.
    EXPECT_EQ(receiver->received[0].frame + 1, receiver->received[1].frame);
    EXPECT_EQ(receiver->received[1].frame + 1, receiver->received[2].frame);
    EXPECT_EQ(0, client.getPendingCount());
}

TEST_F(KZHTTPClientTest, DispatcherPausesWhenNothingIsPendingAndResumesForTheNextResponse)
{
    KZHTTPClient& client = KZHTTPClient::getInstance();
    EXPECT_TRUE(client.isDispatcherPaused());
    // sendOne returns after the delivery, so the dispatcher has already had its chance to pause
    // again.
    sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), receiver));
    EXPECT_TRUE(client.isDispatcherPaused());
    KZHTTPRequest* request = makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), receiver);
    client.send(request);
    request->release();
    ASSERT_TRUE(client.waitUntilNoTransferInFlight(5.0));
    // The transfer is over but no frame has run, so the response is queued and not yet delivered.
    EXPECT_TRUE(client.hasResponseWaiting());
    // The response is handed over in the first frame after it was queued.
    pf::test::step(1.0f / 60);
    EXPECT_EQ(2u, receiver->received.size());
    EXPECT_TRUE(client.isDispatcherPaused());
}

TEST_F(KZHTTPClientTest, CookieSetByOneAnswerIsSentWithTheNextRequests)
{
    // The cookie has Path=/, so it also applies to /echo, which is outside the path that set it.
    server.route("GET", "/login", [](const ServerRequest&) {
        return ServerReply::text("in").header("Set-Cookie", "session=abc123; Path=/");
    });
    sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/login"), receiver));
    // This is the first request after the cookie file was removed, so there is nothing to send
    // yet.
    EXPECT_FALSE(server.lastRequest().hasHeader("Cookie"));
    sendOne(makeRequest(KZHTTPRequest::kHttpPost, server.url("/echo"), receiver, "x=1"));
    EXPECT_EQ("session=abc123", server.lastRequest().header("Cookie"));

    // The file is read while the client still exists, so the cookie must already be on disk by
    // now. Name and value are separated by a tab in the file.
    std::ifstream file(cookiesPath());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("session\tabc123"));
}

TEST_F(KZHTTPClientTest, StopDuringDownloadFailsItWithTheBytesReceivedSoFar)
{
    KZHTTPClient& client = KZHTTPClient::getInstance();
    server.route("GET", "/big", [](const ServerRequest&) { return ServerReply::text(std::string(400, 'x')); });
    // The slow delivery keeps the transfer running long enough for the stop to catch it partway
    // through the 400 bytes.
    server.misbehave("GET", "/big", ServerFault::slowDrip(10, 20));
    KZHTTPRequest* request = makeRequest(KZHTTPRequest::kHttpGet, server.url("/big"), receiver);
    client.send(request);
    request->release();
    // The stop must not be raised before the transfer has begun, because a stop raised while idle
    // is forgotten, as the end of this test shows.
    ASSERT_TRUE(server.waitForRequests(1, 5.0));
    client.stopCurrentTransfer();
    ASSERT_TRUE(client.waitUntilNoTransferInFlight(5.0));
    ASSERT_TRUE(pf::test::runUntil([&] { return receiver->received.size() == 1; }, 10));
    const httptest::Received r = receiver->received[0];
    EXPECT_FALSE(r.succeed);
    // The code is -1 even though part of the body arrived: a stopped transfer does not report the
    // status it had received.
    EXPECT_EQ(-1, r.code);
    EXPECT_FALSE(r.error.empty());
    // How much arrives depends on timing, so the test requires only that it is less than the whole
    // and consists of the right bytes.
    EXPECT_LT(r.body.size(), 400u);
    EXPECT_EQ(std::string(r.body.size(), 'x'), r.body);

    // Raised while idle, the stop is forgotten when the next transfer starts.
    client.stopCurrentTransfer();
    // The slow delivery is lifted so that the second download can finish quickly.
    server.clearFaults();
    const httptest::Received next = sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/big"), receiver));
    EXPECT_TRUE(next.succeed);
    EXPECT_EQ(400u, next.body.size());
}

TEST_F(KZHTTPClientTest, ServerFaultsGiveFailedResponses)
{
    // The case with no answer ends only when the client gives up, and that has to happen within
    // the 5 seconds that sendAndDeliver waits.
    KZHTTPClient::getInstance().setTimeoutsForTesting(1000, 1000);
    server.route("GET", "/data", [](const ServerRequest&) { return ServerReply::text("0123456789"); });
    // body is what must be delivered even on failure. The truncated answer keeps the five bytes
    // that arrived, "01234" out of ten, but its code is -1 and not the status of the partial
    // answer.
    struct Case {
        const char* name;
        ServerFault fault;
        bool succeed;
        int code;
        const char* body;
    } cases[] = {
        {"no answer", ServerFault::noAnswer(), false, -1, ""},
        {"reset", ServerFault::reset(), false, -1, ""},
        {"garbage", ServerFault::garbage(), false, -1, ""},
        {"truncated", ServerFault::truncatedBody(), false, -1, "01234"},
        {"status 500", ServerFault::status500(), false, 500, "Internal Server Error"},
        {"empty body", ServerFault::emptyBody(), true, 200, ""},
        {"slow drip", ServerFault::slowDrip(2, 10), true, 200, "0123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.misbehave("GET", "/data", c.fault);
        const httptest::Received r = sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/data"), receiver));
        EXPECT_EQ(c.succeed, r.succeed);
        EXPECT_EQ(c.code, r.code);
        EXPECT_EQ(c.body, r.body);
        // An error text comes with code -1 and with nothing else: the status 500 is a failure too,
        // but its transfer completed, so its text is empty.
        EXPECT_EQ(c.code == -1, !r.error.empty()) << r.error;
    }
}

TEST_F(KZHTTPClientTest, ConnectionRefusedFailsWithTheLibraryMessage)
{
    // Starting and then stopping a server gives a URL whose port was just in use and no longer has
    // a listener.
    ScriptedServer closed;
    ASSERT_TRUE(closed.start());
    const std::string url = closed.url("/hello");
    closed.stop();
    const httptest::Received r = sendOne(makeRequest(KZHTTPRequest::kHttpGet, url, receiver));
    EXPECT_FALSE(r.succeed);
    EXPECT_EQ(-1, r.code);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(KZHTTPClientTest, TlsRequestIsAcceptedWithTheTestCaAndRefusedWithout)
{
    bimtest::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    ScriptedServer secure;
    secure.route("GET", "/hello",
                 [](const ServerRequest& r) { return ServerReply::text(r.overTls ? "tls" : "plain"); });
    ASSERT_TRUE(secure.startTls(certificates));
    KZHTTPClient& client = KZHTTPClient::getInstance();

    // First a CA that did not sign the server's certificate, so the refusal comes from the
    // signature check and not from a missing file.
    client.setCertificateAuthorityFile(certificates.otherCaFile());
    const httptest::Received refused = sendOne(makeRequest(KZHTTPRequest::kHttpGet, secure.url("/hello"), receiver));
    EXPECT_FALSE(refused.succeed);
    EXPECT_EQ(-1, refused.code);
    EXPECT_FALSE(refused.error.empty());
    // The handshake fails before any HTTP is sent, so the server never sees a request.
    EXPECT_EQ(0u, secure.requestCount());

    // The new file must take effect on the next transfer of the same client, with no need to
    // create the client again.
    client.setCertificateAuthorityFile(certificates.caFile());
    const httptest::Received accepted = sendOne(makeRequest(KZHTTPRequest::kHttpGet, secure.url("/hello"), receiver));
    EXPECT_TRUE(accepted.succeed) << accepted.error;
    EXPECT_EQ("tls", accepted.body);
    EXPECT_EQ(1u, secure.requestCount());
}

TEST_F(KZHTTPClientTest, TlsHostNameIsCheckedAgainstTheCertificate)
{
    // Signed by the trusted CA, but for another name than the one dialled.
    bimtest::TestCertificates certificates("DNS:elsewhere.test");
    ASSERT_TRUE(certificates.ok());
    ScriptedServer secure;
    secure.route("GET", "/hello", [](const ServerRequest&) { return ServerReply::text("tls"); });
    ASSERT_TRUE(secure.startTls(certificates));
    // The right CA is set, which leaves the name as the only reason to refuse.
    KZHTTPClient::getInstance().setCertificateAuthorityFile(certificates.caFile());
    const httptest::Received r = sendOne(makeRequest(KZHTTPRequest::kHttpGet, secure.url("/hello"), receiver));
    EXPECT_FALSE(r.succeed);
    EXPECT_EQ(-1, r.code);
    // The message must contain the host that was dialled, which shows that the failure is about
    // the name.
    EXPECT_NE(std::string::npos, r.error.find("127.0.0.1")) << r.error;
    EXPECT_EQ(0u, secure.requestCount());
}

TEST_F(KZHTTPClientTest, DestroyingTheClientMidTransferStopsItWithoutCallback)
{
    // The first request never gets an answer, so it is still in flight when the client is
    // destroyed.
    server.misbehave("GET", "/hello", ServerFault::noAnswer());
    KZHTTPClient& client = KZHTTPClient::getInstance();
    KZHTTPRequest* request = makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), receiver);
    // Waits behind the first one, so the test covers a queued request as well as a running one.
    KZHTTPRequest* queued = makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), receiver);
    client.send(request);
    client.send(queued);
    request->release();
    queued->release();
    ASSERT_TRUE(server.waitForRequests(1, 5.0));
    KZHTTPClient::destroyInstance();
    // existingInstance is used because getInstance would create a new client.
    EXPECT_EQ(nullptr, KZHTTPClient::existingInstance());
    // Gives a late callback the chance to show up before checking that there was none.
    pf::test::runFrames(3, 1.0f / 60);
    EXPECT_TRUE(receiver->received.empty());
    // A new client works as the first did.
    server.clearFaults();
    sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), receiver));
    ASSERT_EQ(1u, receiver->received.size());
    EXPECT_TRUE(receiver->received[0].succeed);
}

TEST_F(KZHTTPClientTest, SettleStepsUntilChainedRequestsAreAnswered)
{
    // Each answer sends the next request from inside its callback.
    class Chain : public pf::Ref {
    public:
        explicit Chain(std::string url) : m_url(std::move(url)) {}
        void next()
        {
            // makeRequest can only bind a Receiver, so it gets null and the callback is set
            // separately to this class.
            KZHTTPRequest* request = makeRequest(KZHTTPRequest::kHttpGet, m_url, nullptr);
            request->setResponseCallback(this, httpresponse_selector(Chain::onResponse));
            KZHTTPClient::getInstance().send(request);
            request->release();
        }
        void onResponse(KZHTTPClient*, kz::KZHTTPResponse*)
        {
            // The first request comes from the test and the next two from here; the third answer
            // sends nothing, which ends the chain at three.
            if (++answered < 3) next();
        }
        int answered = 0;

    private:
        std::string m_url;
    };
    Chain* chain = new Chain(server.url("/hello"));
    chain->next();
    // One call must see the whole chain through, including requests that did not exist when it
    // began.
    EXPECT_TRUE(bimtest::settleHttp());
    EXPECT_EQ(3, chain->answered);
    EXPECT_EQ(3u, server.requestCount());
    // With nothing outstanding, settling succeeds at once and does not wait for a request.
    EXPECT_TRUE(bimtest::settleHttp());
    chain->release();
}

TEST_F(KZHTTPClientTest, CallbackMayKeepTheResponseOrDestroyTheClient)
{
    class Keeper : public pf::Ref {
    public:
        void onResponse(KZHTTPClient*, kz::KZHTTPResponse* response)
        {
            // Without this retain the response would be released once the callback is over, and
            // kept would dangle.
            response->retain();
            kept = response;
            // Destroys the client from inside its own delivery, so the dispatcher must not rely on
            // the client after the callback returns.
            KZHTTPClient::destroyInstance();
        }
        kz::KZHTTPResponse* kept = nullptr;
    };
    Keeper* keeper = new Keeper();
    KZHTTPRequest* request = makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), nullptr);
    int marker = 0;
    request->setUserData(&marker);
    request->setResponseCallback(keeper, httpresponse_selector(Keeper::onResponse));
    KZHTTPClient::getInstance().send(request);
    request->release();
    ASSERT_TRUE(KZHTTPClient::getInstance().waitUntilNoTransferInFlight(5.0));
    ASSERT_TRUE(pf::test::runUntil([&] { return keeper->kept != nullptr; }, 10));
    EXPECT_EQ(nullptr, KZHTTPClient::existingInstance());
    // Runs frames after the destruction to show that nothing still scheduled reaches for the old
    // client.
    pf::test::runFrames(2, 1.0f / 60);
    EXPECT_EQ("hello", std::string(keeper->kept->getResponseData()->begin(), keeper->kept->getResponseData()->end()));
    // The request was released by the test long ago; only the kept response still holds it.
    EXPECT_EQ(&marker, keeper->kept->getHttpRequest()->getUserData());
    // The kept response holds the request, which holds the keeper: break the ring.
    pf::safeRelease(keeper->kept);
    keeper->release();
}

// Works on a bare curl handle, with neither the fixture nor a client instance, because
// print_cookies takes the handle as its argument.
TEST(KZHTTPClientCookies, PrintCookiesListsWhatTheHandleKnows)
{
    struct Case {
        const char* name;
        std::vector<const char*> cookies;
        // Each cookie is one tab-separated line in the Netscape cookie format. The first reads:
        // domain, TRUE for subdomains included, path, FALSE for not restricted to HTTPS, 0 for no
        // expiry date, then name a and value 1.
        const char* expected;
    } cases[] = {
        {"none", {}, "Cookies, curl knows:\n(none)\n"},
        {"two",
         {"Set-Cookie: a=1; domain=example.test; path=/", "Set-Cookie: b=2; domain=example.test; path=/"},
         "Cookies, curl knows:\n[1]: .example.test\tTRUE\t/\tFALSE\t0\ta\t1\n"
         "[2]: .example.test\tTRUE\t/\tFALSE\t0\tb\t2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CURL* curl = curl_easy_init();
        ASSERT_NE(nullptr, curl);
        // Setting this option switches on the handle's cookie engine, also in the case that adds
        // no cookie.
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
        for (const char* line : c.cookies)
            curl_easy_setopt(curl, CURLOPT_COOKIELIST, line);
        // Capturing starts just before the call, so the comparison covers the printed text alone.
        testing::internal::CaptureStdout();
        KZHTTPClient::print_cookies(curl);
        EXPECT_EQ(c.expected, testing::internal::GetCapturedStdout());
        curl_easy_cleanup(curl);
    }
}

TEST_F(KZHTTPClientTest, SettingsHaveTheirFixedValues)
{
    KZHTTPClient& client = KZHTTPClient::getInstance();
    EXPECT_EQ(30, client.getTimeoutForConnect());
    EXPECT_EQ(60, client.getTimeoutForRead());
    EXPECT_FALSE(client.isThrottleEnabled());
    EXPECT_FALSE(client.isProxyEnabled());
    EXPECT_EQ(cookiesPath(), client.getCookiesFilePath());
    // 4 * 1024 * 1024 is 4194304 bytes, the limit the size tests below read from the client.
    EXPECT_EQ(4u * 1024 * 1024, client.getResponseSizeLimit());
}

TEST_F(KZHTTPClientTest, BodyUpToTheLimitIsTakenAndPastItFails)
{
    const std::size_t limit = KZHTTPClient::getInstance().getResponseSizeLimit();
    // "/sized/" is 7 characters long, so the rest of the path is the body size: "/sized/12"
    // answers with twelve bytes.
    server.route("GET", "/sized/*", [](const ServerRequest& r) {
        return ServerReply::bytes(std::string(std::stoul(r.path.substr(7)), 'b'), "application/octet-stream");
    });
    // A body of exactly the limit must still pass; only the next byte makes it fail.
    const httptest::Received whole =
        sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/sized/" + std::to_string(limit)), receiver));
    EXPECT_TRUE(whole.succeed);
    EXPECT_EQ(limit, whole.body.size());

    // One byte too many, 4194305, and a hundred times the limit, so that both a near miss and a
    // huge body end the same way.
    for (std::size_t size : {limit + 1, 100 * limit}) {
        SCOPED_TRACE(size);
        const httptest::Received past =
            sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/sized/" + std::to_string(size)), receiver));
        EXPECT_FALSE(past.succeed);
        EXPECT_EQ(-1, past.code);
        EXPECT_EQ("the response is larger than the limit of " + std::to_string(limit) + " bytes", past.error);
        // Part of the body may have been kept before the refusal, but never more than the limit.
        EXPECT_LE(past.body.size(), limit);
    }
    // The client goes on.
    EXPECT_EQ("hello", sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), receiver)).body);
    // One whole body, two refused ones and the final hello: each request got exactly one answer.
    EXPECT_EQ(4u, receiver->received.size());
}

TEST_F(KZHTTPClientTest, EndlessChunkedBodyStopsAtTheLimit)
{
    // A chunked answer announces no total length, so the limit can only be enforced by counting
    // the bytes as they arrive.
    server.misbehave("GET", "/endless", ServerFault::endlessChunked());
    const httptest::Received r = sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/endless"), receiver));
    EXPECT_FALSE(r.succeed);
    EXPECT_EQ(-1, r.code);
    EXPECT_NE(std::string::npos, r.error.find("limit of")) << r.error;
    EXPECT_LE(r.body.size(), KZHTTPClient::getInstance().getResponseSizeLimit());
    // Data was accepted before the limit stopped it, so the transfer did run and did not fail at
    // the start.
    EXPECT_GT(r.body.size(), 0u);
    EXPECT_EQ("hello", sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), receiver)).body);
}

TEST_F(KZHTTPClientTest, OnlyHttpAndHttpsAreFetchedForTheRequestAndItsRedirects)
{
    const std::string local = pf::FileUtils::shared()->getWritablePath() + "local.txt";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the first request. The file really exists, so a file URL fails because of its scheme and not
    // for want of a target.
    std::ofstream(local) << "local secret";
    // The ftp and gopher URLs point at the scripted server's port, where something is listening,
    // so the failure does not come from a refused connection.
    const std::string urls[] = {"file://" + local, "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x",
                                "gopher://127.0.0.1:" + std::to_string(server.port()) + "/x"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        const httptest::Received direct = sendOne(makeRequest(KZHTTPRequest::kHttpGet, url, receiver));
        EXPECT_FALSE(direct.succeed);
        EXPECT_EQ(-1, direct.code);
        EXPECT_EQ("", direct.body);

        server.clearRequests();
        // The same URL is tried again as a redirect target, since a permitted http address could
        // otherwise lead to it.
        server.misbehave("GET", "/moved", ServerFault::redirect(302, url));
        const httptest::Received redirected =
            sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/moved"), receiver));
        EXPECT_FALSE(redirected.succeed);
        EXPECT_EQ(-1, redirected.code);
        EXPECT_EQ(std::string::npos, redirected.body.find("local secret"));
        // The count includes /moved only: the server must see no second connection turned into a
        // request.
        EXPECT_EQ(1u, server.requestCount());
    }
    std::remove(local.c_str());
}

TEST_F(KZHTTPClientTest, FiveRedirectsAreFollowedAndTheSixthFails)
{
    // "/hop/" is 5 characters long and the rest is the number of redirects left. /hop/2 leads to
    // /hop/1, then /hop/0, which answers "arrived". The lambda captures this because it builds the
    // next URL from the fixture's server.
    server.route("*", "/hop/*", [this](const ServerRequest& r) {
        const int left = std::stoi(r.path.substr(5));
        if (left == 0) return ServerReply::text("arrived");
        return ServerReply::redirect(302, server.url("/hop/" + std::to_string(left - 1)));
    });
    struct Case {
        KZHTTPRequest::HttpRequestType type;
        int hops;
        bool arrives;
    } cases[] = {
        {KZHTTPRequest::kHttpGet, 5, true},
        {KZHTTPRequest::kHttpGet, 6, false},
        {KZHTTPRequest::kHttpDelete, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hops);
        server.clearRequests();
        const httptest::Received r =
            sendOne(makeRequest(c.type, server.url("/hop/" + std::to_string(c.hops)), receiver));
        EXPECT_EQ(c.arrives, r.succeed);
        EXPECT_EQ(c.arrives ? 200 : -1, r.code);
        EXPECT_EQ(c.arrives ? "arrived" : "", r.body);
        // Five hops take six requests, /hop/5 down to /hop/0. With six hops the client stops after
        // the first request and kMaxRedirects followed ones, also six, so /hop/0 is never asked
        // for.
        EXPECT_EQ(static_cast<std::size_t>(c.arrives ? c.hops + 1 : KZHTTPClient::kMaxRedirects + 1),
                  server.requestCount());
    }

    // A loop to itself ends the same way, and the client goes on.
    server.clearRequests();
    // The path redirects to itself, so only the redirect limit can end it: one request and five
    // followed redirects make the six expected below.
    server.misbehave("GET", "/loop", ServerFault::redirect(302, server.url("/loop")));
    const httptest::Received loop = sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/loop"), receiver));
    EXPECT_FALSE(loop.succeed);
    EXPECT_EQ(-1, loop.code);
    EXPECT_FALSE(loop.error.empty());
    EXPECT_EQ(6u, server.requestCount());
    EXPECT_EQ("hello", sendOne(makeRequest(KZHTTPRequest::kHttpGet, server.url("/hello"), receiver)).body);
}

} // namespace
