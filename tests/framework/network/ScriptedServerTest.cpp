// The scripted server itself, driven through the HTTP client over loopback.

#include "support/server/ScriptedServer.h"

#include "HttpTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using bimtest::ScriptedServer;
using bimtest::ServerFault;
using bimtest::ServerReply;
using bimtest::ServerRequest;
using httptest::makeRequest;
using httptest::Receiver;
using httptest::sendAndDeliver;
using kz::KZHTTPRequest;

namespace {

// Gives each test its own server and receiver. The tests register routes, start the server and
// only then fetch. The receiver lives on the heap and is given up through release, not delete.
class ScriptedServerTest : public testing::Test {
protected:
    void SetUp() override { receiver = new Receiver(); }
    void TearDown() override { receiver->release(); }

    // Sends one request and returns the newest answer. If nothing was delivered, the EXPECT
    // records the failure and an empty Received comes back, because back() on an empty vector
    // would be undefined behaviour.
    httptest::Received fetch(KZHTTPRequest::HttpRequestType type, const std::string& path,
                             const std::string& body = std::string())
    {
        EXPECT_TRUE(sendAndDeliver(makeRequest(type, server.url(path), receiver, body), *receiver));
        return receiver->received.empty() ? httptest::Received() : receiver->received.back();
    }

    // The text is captured by value since the handler runs long after the argument is gone.
    static ScriptedServer::Handler says(const std::string& text)
    {
        return [text](const ServerRequest&) { return ServerReply::text(text); };
    }

    ScriptedServer server;
    Receiver* receiver = nullptr;
};

TEST_F(ScriptedServerTest, RoutesPickTheMostSpecificMatch)
{
    server.route("*", "/a", says("any a"));
    server.route("GET", "/a", says("get a"));
    server.route("*", "/a/*", says("a prefix"));
    server.route("*", "/a/b/*", says("a/b prefix"));
    server.route("POST", "/a/b/*", says("post a/b prefix"));
    ASSERT_TRUE(server.start());
    struct Case {
        KZHTTPRequest::HttpRequestType type;
        const char* path;
        const char* body;
        int code;
    } cases[] = {
        {KZHTTPRequest::kHttpGet, "/a", "get a", 200},
        {KZHTTPRequest::kHttpPost, "/a", "any a", 200},
        {KZHTTPRequest::kHttpGet, "/a/x?q=1", "a prefix", 200},
        {KZHTTPRequest::kHttpGet, "/a/b/c", "a/b prefix", 200},
        {KZHTTPRequest::kHttpPost, "/a/b/c", "post a/b prefix", 200},
        {KZHTTPRequest::kHttpGet, "/elsewhere", "no route", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const httptest::Received r = fetch(c.type, c.path, "x=1");
        EXPECT_EQ(c.code, r.code);
        EXPECT_EQ(c.body, r.body);
    }
    // A later registration replaces the handler of the same route.
    server.route("GET", "/a", says("get a again"));
    EXPECT_EQ("get a again", fetch(KZHTTPRequest::kHttpGet, "/a").body);
}

TEST_F(ScriptedServerTest, FaultsWearOffAndRouteFaultsOverrideTheGlobalOne)
{
    server.route("GET", "/one", says("one"));
    server.route("GET", "/two", says("two"));
    ASSERT_TRUE(server.start());
    // onlyNext(1) covers a single request, so the first fetch sees 500 and the second reaches the
    // handler.
    server.misbehave("GET", "/one", ServerFault::status500().onlyNext(1));
    EXPECT_EQ(500, fetch(KZHTTPRequest::kHttpGet, "/one").code);
    EXPECT_EQ(200, fetch(KZHTTPRequest::kHttpGet, "/one").code);

    // The order matters here: the route's one-shot redirect is spent on the first GET /two, and
    // the client follows it to /one, whose own fault has already worn off. Both that answer and
    // the second GET /two therefore fall to the global fault, which empties the body but keeps
    // status 200.
    server.misbehaveAll(ServerFault::emptyBody());
    server.misbehave("GET", "/two", ServerFault::redirect(302, server.url("/one")).onlyNext(1));
    const httptest::Received redirected = fetch(KZHTTPRequest::kHttpGet, "/two");
    EXPECT_EQ(200, redirected.code);
    // The redirect came from the route's fault, the followed answer got the global one.
    EXPECT_EQ("", redirected.body);
    EXPECT_EQ("", fetch(KZHTTPRequest::kHttpGet, "/two").body);
    server.clearFaults();
    EXPECT_EQ("two", fetch(KZHTTPRequest::kHttpGet, "/two").body);
}

TEST_F(ScriptedServerTest, RecordsMethodPathQueryHeadersAndDecodedFields)
{
    server.route("POST", "/form", [](const ServerRequest& r) {
        Json::Value reply;
        reply["b"] = r.form("b");
        return ServerReply::json(reply);
    });
    ASSERT_TRUE(server.start());
    // The body packs the decoding cases together. %26 must be decoded after splitting at "&", so b
    // stays one field, "x y&z"; "+" turns into a space; the malformed %zz is kept as it stands;
    // and a occurs twice.
    KZHTTPRequest* request =
        makeRequest(KZHTTPRequest::kHttpPost, server.url("/form?s=%2Fx&t"), receiver, "a=1&b=x%20y%26z&c=+z&d=%zz&a=2");
    request->setHeaders({"X-Slot: 7"});
    ASSERT_TRUE(sendAndDeliver(request, *receiver));
    EXPECT_EQ("{\"b\":\"x y&z\"}", receiver->received.back().body);
    EXPECT_NE(std::string::npos, receiver->received.back().header.find("Content-Type: application/json"));

    const ServerRequest seen = server.lastRequest();
    EXPECT_EQ("POST", seen.method);
    EXPECT_EQ("/form?s=%2Fx&t", seen.target);
    EXPECT_EQ("/form", seen.path);
    EXPECT_EQ("/x", seen.queryField("s"));
    EXPECT_EQ("", seen.queryField("t"));
    // Sent as X-Slot and looked up as x-slot: header names match regardless of case.
    EXPECT_EQ("7", seen.header("x-slot"));
    // For a repeated name form returns the last value, while formList keeps all five pairs in the
    // order sent, so its first entry is still a=1.
    EXPECT_EQ("2", seen.form("a"));
    EXPECT_EQ(" z", seen.form("c"));
    EXPECT_EQ("%zz", seen.form("d"));
    // An ASSERT, because indexing formList below would be out of bounds if it were empty.
    ASSERT_EQ(5u, seen.formList.size());
    EXPECT_EQ("1", seen.formList[0].second);
    EXPECT_FALSE(seen.overTls);
}

TEST_F(ScriptedServerTest, LargeBodyAskedForWithContinueArrivesWhole)
{
    server.route("POST", "/upload",
                 [](const ServerRequest& r) { return ServerReply::text(std::to_string(r.body.size())); });
    ASSERT_TRUE(server.start());
    // Large enough for the library to ask whether it may send the body.
    std::string body(1200 * 1024, 'b');
    // A NUL inside the body exposes code that treats it as a C string: the length reported would
    // then be 1234 instead of 1228800.
    body[1234] = '\0';
    const auto started = std::chrono::steady_clock::now();
    const httptest::Received r = fetch(KZHTTPRequest::kHttpPost, "/upload", body);
    EXPECT_EQ(std::to_string(body.size()), r.body);
    EXPECT_EQ(body, server.lastRequest().body);
    EXPECT_EQ("100-continue", server.lastRequest().header("Expect"));
    // Answered at once, not after the library's one-second wait for "100 Continue".
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
}

TEST_F(ScriptedServerTest, JsonBodiesParseAndGarbageDoesNot)
{
    // The parsed value is read only when json returns true; the truncated second body must take
    // the other branch and still get an answer.
    server.route("POST", "/json", [](const ServerRequest& r) {
        Json::Value parsed;
        return ServerReply::text(r.json(parsed) ? parsed["n"].asString() : "unreadable");
    });
    ASSERT_TRUE(server.start());
    EXPECT_EQ("5", fetch(KZHTTPRequest::kHttpPost, "/json", "{\"n\":\"5\"}").body);
    EXPECT_EQ("unreadable", fetch(KZHTTPRequest::kHttpPost, "/json", "{\"n\":").body);
}

TEST_F(ScriptedServerTest, StopsByItselfWhenIdleAndThenRefusesConnections)
{
    server.route("GET", "/hello", says("hello"));
    server.setIdleLimit(0.2);
    ASSERT_TRUE(server.start());
    EXPECT_EQ(200, fetch(KZHTTPRequest::kHttpGet, "/hello").code);
    // The server stops in its own time, so the test polls every 20 ms; the five-second deadline
    // turns a server that never stops into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(server.isRunning());
    // With the server stopped, the client must report a failed transfer with code -1 and no HTTP
    // status. The count stays at 1 because this request never arrived.
    const httptest::Received refused = fetch(KZHTTPRequest::kHttpGet, "/hello");
    EXPECT_FALSE(refused.succeed);
    EXPECT_EQ(-1, refused.code);
    EXPECT_EQ(1u, server.requestCount());
}

} // namespace
