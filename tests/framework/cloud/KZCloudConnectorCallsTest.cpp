/*
 * Checks the calls a connector builds and how it treats the replies to them, partly without the
 * network and partly through the queue against the fixture's service. Table rows pair a builder
 * lambda with the method, JSON parameters, type and flags its call must carry, or a reply text
 * with the payloads it must post. The other tests mostly queue calls through createRequest and
 * addRequestAtEndAndProcessQueue, run until idle and look at what the service received. Service
 * results have to be set before a request is queued, and the outcome can be read once runUntilIdle
 * has returned true.
 */
#include "cloud/KZCloudConnector.h"

#include "CloudConnectorFixture.h"
#include "KZSecureJSONDocument.h"
#include "cloud/KZCloudRequestQueue.h"
#include "pf/base/Log.h"

#include <json/reader.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using cloudtest::CloudConnectorFixture;
using kz::KZCloudCall;
using kz::KZCloudConnector;

class KZCloudConnectorCallsTest : public CloudConnectorFixture {};

// One expected call. The parameters are compared as parsed JSON, so spacing and key order in the
// text are free, while an absent key, an extra key or a number in place of a string makes the row
// fail.
struct BuilderCase {
    const char* name;
    // Takes the connector as an argument because the table is built before the fixture has created
    // one.
    std::function<KZCloudCall(KZCloudConnector&)> build;
    const char* method;
    const char* params; // JSON
    KZCloudCall::CallType type;
    bool isVolatile;
    bool isSaved;
};

// Drops both the parser's verdict and its error text, so a typo in a table can show up as a failed
// comparison and not as a parse error.
Json::Value parse(const char* text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    reader->parse(text, text + std::char_traits<char>::length(text), &value, &errors);
    return value;
}

// The last two values of a row are isVolatile and isSaved, in that order. Optional arguments come
// in pairs of rows: sendOpenGraph with "" leaves the options key out and with "x" adds it, and
// setCRM and getAppleRates leave their key out for a null pointer. A date depends on a currency:
// getEuroRates(nullptr, "2014-03-09") gives {}, while "USD" with that date gives both keys.
const BuilderCase kBuilderCases[] = {
    {"GetConfig", [](KZCloudConnector& c) { return c.getConfig(); }, "getConfig", "{}", KZCloudCall::kCallTypeRead,
     false, false},
    {"GetFriends", [](KZCloudConnector& c) { return c.getFriends("tok", "[\"auid\"]"); }, "getFriends",
     R"({"accessToken":"tok","fields":"[\"auid\"]"})", KZCloudCall::kCallTypeRead, false, false},
    {"SetNotificationToken", [](KZCloudConnector& c) { return c.setNotificationToken("p"); }, "setNotificationToken",
     R"({"notificationToken":"p"})", KZCloudCall::kCallTypeWrite, true, false},
    {"SetAction", [](KZCloudConnector& c) { return c.setAction("gift", "d"); }, "setAction",
     R"({"type":"gift","data":"d"})", KZCloudCall::kCallTypeWrite, true, true},
    {"SetInbox", [](KZCloudConnector& c) { return c.setInbox("a1", "\"toto\""); }, "setInbox",
     R"({"auid":"a1","data":"\"toto\""})", KZCloudCall::kCallTypeWrite, true, true},
    {"GetInbox", [](KZCloudConnector& c) { return c.getInbox(); }, "getInbox", "{}", KZCloudCall::kCallTypeRead, true,
     false},
    {"DeleteInbox", [](KZCloudConnector& c) { return c.deleteInbox(3); }, "deleteInbox", R"({"index":3})",
     KZCloudCall::kCallTypeWrite, true, true},
    {"SendNotification", [](KZCloudConnector& c) { return c.sendNotification("a", "m", "t"); }, "sendNotification",
     R"({"auid":"a","message":"m","type":"t"})", KZCloudCall::kCallTypeWrite, true, true},
    {"SendFacebookNotification", [](KZCloudConnector& c) { return c.sendFacebookNotification("f", "Coucou", "push"); },
     "sendFacebookNotification", R"({"fbuid":"f","message":"Coucou","type":"push"})", KZCloudCall::kCallTypeWrite, true,
     true},
    {"SendOpenGraphWithoutOptions", [](KZCloudConnector& c) { return c.sendOpenGraph("t", "a", "o", "d", ""); },
     "sendOpenGraph", R"({"accessToken":"t","action":"a","object":"o","data":"d"})", KZCloudCall::kCallTypeWrite, true,
     false},
    {"SendOpenGraphWithOptions", [](KZCloudConnector& c) { return c.sendOpenGraph("t", "a", "o", "d", "x"); },
     "sendOpenGraph", R"({"accessToken":"t","action":"a","object":"o","data":"d","options":"x"})",
     KZCloudCall::kCallTypeWrite, true, false},
    {"SetCRMWithoutToken", [](KZCloudConnector& c) { return c.setCRM("d", nullptr); }, "setCRM", R"({"data":"d"})",
     KZCloudCall::kCallTypeWrite, true, true},
    {"SetCRMWithToken", [](KZCloudConnector& c) { return c.setCRM("d", "fb"); }, "setCRM",
     R"({"data":"d","fbToken":"fb"})", KZCloudCall::kCallTypeWrite, true, true},
    {"ResolveConflict", [](KZCloudConnector& c) { return c.resolveConflict(); }, "resolveConflict", "{}",
     KZCloudCall::kCallTypeSync, true, false},
    {"ResetVersion", [](KZCloudConnector& c) { return c.resetVersion(); }, "resetVersion", "{}",
     KZCloudCall::kCallTypeSync, true, false},
    {"AppleRatesWithoutCurrency", [](KZCloudConnector& c) { return c.getAppleRates(nullptr); }, "getAppleRates", "{}",
     KZCloudCall::kCallTypeRead, true, false},
    {"AppleRatesWithCurrency", [](KZCloudConnector& c) { return c.getAppleRates("EUR"); }, "getAppleRates",
     R"({"currency":"EUR"})", KZCloudCall::kCallTypeRead, true, false},
    {"EuroRatesDateWithoutCurrencyIsDropped", [](KZCloudConnector& c) { return c.getEuroRates(nullptr, "2014-03-09"); },
     "getEuroRates", "{}", KZCloudCall::kCallTypeRead, true, false},
    {"EuroRatesCurrencyOnly", [](KZCloudConnector& c) { return c.getEuroRates("USD", nullptr); }, "getEuroRates",
     R"({"currency":"USD"})", KZCloudCall::kCallTypeRead, true, false},
    {"EuroRatesCurrencyAndDate", [](KZCloudConnector& c) { return c.getEuroRates("USD", "2014-03-09"); },
     "getEuroRates", R"({"currency":"USD","date":"2014-03-09"})", KZCloudCall::kCallTypeRead, true, false},
    {"History", [](KZCloudConnector& c) { return c.getHistory(); }, "getHistory", R"({"appid":"140"})",
     KZCloudCall::kCallTypeRead, true, false},
    {"SetMyScore", [](KZCloudConnector& c) { return c.setMyScore(1500); }, "setMyScore", R"({"score":1500})",
     KZCloudCall::kCallTypeWrite, true, true},
    {"CheckSaveStatus", [](KZCloudConnector& c) { return c.checkSaveStatus(5, 12); }, "checkSaveStatus",
     R"({"UIl":5,"Vl":12})", KZCloudCall::kCallTypeSync, true, false},
    {"PullData", [](KZCloudConnector& c) { return c.pullData(); }, "pullData", "{}", KZCloudCall::kCallTypeSync, true,
     false},
};

class Builders : public KZCloudConnectorCallsTest, public testing::WithParamInterface<BuilderCase> {};

TEST_P(Builders, MethodParametersTypeAndFlags)
{
    const BuilderCase& c = GetParam();
    // The call is built but not queued, so no frame has to run and no request leaves.
    const KZCloudCall call = c.build(*connector);
    EXPECT_EQ(c.method, call.getMethod());
    EXPECT_EQ(parse(c.params), call.getParams());
    EXPECT_EQ(c.type, call.getType());
    EXPECT_EQ(c.isVolatile, call.getIsVolatile());
    EXPECT_EQ(c.isSaved, call.getIsSaved());
    // Replies are delivered through this callback, so a call bound to another object would not
    // report back to the connector under test.
    EXPECT_EQ(connector, call.getCallback().getTarget());
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(KZCloudConnector, Builders, testing::ValuesIn(kBuilderCases),
                         [](const testing::TestParamInfo<BuilderCase>& info) { return info.param.name; });

TEST_F(KZCloudConnectorCallsTest, RepliesReachTheSubclassOverrides)
{
    // The service is given the bare array; the callback gets it wrapped in an object with its
    // type.
    cloud.setResults("getInbox", parse(R"([{"from":"a"}])"));
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(connector->getInbox(), false));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(1u, connector->replies["getInbox"].size());
    EXPECT_EQ(parse(R"({"type":"call","results":[{"from":"a"}]})"), parse(connector->replies["getInbox"][0].c_str()));
}

struct RateCase {
    const char* name;
    bool apple;
    const char* reply;
    // An empty list means that no notification may be posted at all, which differs from posting a
    // zero.
    std::vector<std::string> posted;
};

class Rates : public KZCloudConnectorCallsTest, public testing::WithParamInterface<RateCase> {};

// Hands the reply text straight to the callback, so the rows need no request and no session. The
// rate is posted as text with six decimals, 1.25 becoming "1.250000".
TEST_P(Rates, PostTheRateOrNothing)
{
    const RateCase& c = GetParam();
    std::string text = c.reply;
    if (c.apple) {
        connector->getAppleRatesCallback(&text);
    } else {
        connector->getEuroRatesCallback(&text);
    }
    const char* name = c.apple ? KZCloudConnector::kGetAppleRatesReceivedNotification
                               : KZCloudConnector::kGetEuroRatesReceivedNotification;
    EXPECT_EQ(c.posted, payloads(name));
}

// A missing rate and a wrong one are told apart. An absent apple_rate, or results that are the
// number 3 and so hold no such key, post 0.000000; a rate that is present but is text or a boolean
// posts nothing. Integers pass as numbers, 2 giving 2.000000.
const RateCase kRateCases[] = {
    {"Apple", true, R"({"type":"call","results":{"apple_rate":0.75}})", {"0.750000"}},
    {"AppleMissingIsZero", true, R"({"type":"call","results":{}})", {"0.000000"}},
    {"AppleNotANumber", true, R"({"type":"call","results":{"apple_rate":"high"}})", {}},
    {"AppleResultsNotAnObject", true, R"({"type":"call","results":3})", {"0.000000"}},
    {"AppleNotJson", true, R"(apple)", {}},
    {"Euro", false, R"({"type":"call","results":{"currency":1.25}})", {"1.250000"}},
    {"EuroInteger", false, R"({"type":"call","results":{"currency":2}})", {"2.000000"}},
    {"EuroBoolean", false, R"({"type":"call","results":{"currency":true}})", {}},
};

INSTANTIATE_TEST_SUITE_P(KZCloudConnector, Rates, testing::ValuesIn(kRateCases),
                         [](const testing::TestParamInfo<RateCase>& info) { return info.param.name; });

TEST_F(KZCloudConnectorCallsTest, RatesAreAskedForInTwoRequests)
{
    cloud.setResults("getAppleRates", parse(R"({"apple_rate":0.5})"));
    cloud.setResults("getEuroRates", parse(R"({"currency":1.5})"));
    // One call of getRates puts two separate requests in the queue, which share the session opened
    // by a single auth.
    connector->getRates("USD");
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"auth", "getAppleRates", "getEuroRates"}), cloud.methods());
    // The auth request has its own path and is not counted here, so index 0 is the Apple request
    // and index 1 the euro one.
    EXPECT_EQ("USD", requestsTo("call")[1].form("currency"));
    EXPECT_EQ("", requestsTo("call")[1].form("date"));
    EXPECT_EQ((std::vector<std::string>{"0.500000"}), payloads(KZCloudConnector::kGetAppleRatesReceivedNotification));
    EXPECT_EQ((std::vector<std::string>{"1.500000"}), payloads(KZCloudConnector::kGetEuroRatesReceivedNotification));
}

TEST_F(KZCloudConnectorCallsTest, HistoryIsWrittenToTheLogWhateverTheSwitch)
{
    // The second entry has text where a number belongs and is logged as UIs: 0 instead of being
    // skipped. The three values of the head share one log line that contains line breaks.
    std::string text =
        R"({"type":"call","results":{"appid":140,"UIs":5,"Vs":12,"history":[{"UIl":5,"Vl":11},{"UIl":"x","Vl":10}]}})";
    connector->getHistoryCallback(&text);
    std::vector<std::string> lines;
    for (const pf::AndroidLogLine& line : pf::LogCapture::androidLines())
        lines.push_back(line.text);
    const std::vector<std::string> expected = {
        "============ CLOUD HISTORY ===============", "appid: 140\nUIs: 5\nVs: 12", "\tUIs: 5, Vs: 11",
        "\tUIs: 0, Vs: 10", "=========================================="};
    EXPECT_EQ(expected, lines);
}

TEST_F(KZCloudConnectorCallsTest, ScoreIsDroppedWhenTheIdentityChangesBeforeItLeaves)
{
    // The network has to be down before the score is queued, or it could leave before the identity
    // changes. Score calls are volatile, and such calls are dropped on a new identity.
    cloudtest::reportNetwork(false);
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(connector->setMyScore(1500), false));
    postIdentity("fb-1", nullptr, "facebook");
    cloudtest::reportNetwork(true);
    ASSERT_TRUE(runUntilIdle());
    // The new identity causes requests of its own, so the traffic is not empty; it just must not
    // contain the score.
    for (const std::string& method : cloud.methods())
        EXPECT_NE("setMyScore", method);
    EXPECT_EQ(0, cloud.score("fb-1"));
}

TEST_F(KZCloudConnectorCallsTest, ScoreReachesTheService)
{
    connector->addRequestAtEndAndProcessQueue(connector->createRequest(connector->setMyScore(1500), false));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(1500, cloud.score("device-1"));
    EXPECT_EQ(1u, connector->replies["setMyScore"].size());
}

} // namespace
