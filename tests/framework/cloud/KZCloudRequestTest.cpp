/*
 * Checks how a cloud call becomes form text, how a request joins its calls, and how copies and
 * done marks behave. Input starts as JSON text in parse() or as name and done pairs in
 * requestOf(), becomes KZCloudCall and KZCloudRequest objects, and comes back as a string to
 * compare. One active call yields that call's own form text; several yield a batch, which
 * batchJson() unwraps so that the JSON inside can be checked. Each test builds its own objects, so
 * they can run in any order.
 */
#include "cloud/KZCloudRequest.h"

#include "KZStringUtils.h"

#include "pf/base/Ref.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kz::KZCloudCall;
using kz::KZCloudCallback;
using kz::KZCloudRequest;

// A parse failure is recorded but does not stop the test, because ASSERT macros cannot be used in
// a function that returns a value. The caller goes on with whatever the reader left behind.
Json::Value parse(const std::string& text)
{
    Json::Value value;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
#pragma GCC diagnostic pop
    return value;
}

class ReplySink : public pf::Ref {
public:
    ReplySink() = default;
    // Copies the text, so an entry outlives the caller's string. The pointer must lead to a
    // std::string: a null one would be dereferenced here, so execute() has to hold it back.
    void receive(void* data) { replies.push_back(*static_cast<std::string*>(data)); }
    std::vector<std::string> replies;
};

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores. The params text has to be valid JSON but need not be an object.
struct SingleFormCase {
    const char* name;
    const char* method;
    const char* params; // JSON
    const char* expected;
};

// Only signed integers, strings and booleans have a form text; names are never
// escaped, values always are, members go in byte order of their names.
const SingleFormCase kSingleFormCases[] = {
    {"EscapedTextsInNameOrder", "setAction", R"({"type":"gift","data":"a&b c"})",
     "method=setAction&data=a%26b%20c&type=gift"},
    {"SignedInteger", "deleteInbox", R"({"index":3})", "method=deleteInbox&index=3"},
    {"NegativeInteger", "checkSaveStatus", R"({"Vl":-1,"UIl":-1})", "method=checkSaveStatus&UIl=-1&Vl=-1"},
    {"BooleansAreOneAndZero", "m", R"({"on":true,"off":false})", "method=m&off=0&on=1"},
    {"RealNullArrayObjectAreEmpty", "m", R"({"r":0.5,"n":null,"a":[1],"o":{"x":1}})", "method=m&a=&n=&o=&r="},
    {"EqualsAndSpaceEscaped", "m", R"({"q":"x=y z"})", "method=m&q=x%3Dy%20z"},
    {"UnreservedKept", "m", R"({"q":"Az09-._~"})", "method=m&q=Az09-._~"},
    {"Utf8Escaped", "m", R"({"q":"é"})", "method=m&q=%C3%A9"},
    {"NameNotEscaped", "m", R"({"a b":"1"})", "method=m&a b=1"},
    {"NoParameters", "getConfig", R"({})", "method=getConfig"},
    {"ParamsNotAnObject", "m", R"([1,2])", "method=m"},
    {"EmptyMethod", "", R"({"key":"k"})", "method=&key=k"},
};

class SingleForm : public testing::TestWithParam<SingleFormCase> {};

// In the first row the JSON lists type before data, yet data comes out first, since d sorts before
// t. Its value a&b c becomes a%26b%20c: the space turns into %20, not a plus sign.
TEST_P(SingleForm, Encodes)
{
    const SingleFormCase& c = GetParam();
    KZCloudCall call(c.method, parse(c.params));
    EXPECT_EQ(c.expected, call.convertParametersForSingleRequest());
}

INSTANTIATE_TEST_SUITE_P(KZCloudCall, SingleForm, testing::ValuesIn(kSingleFormCases),
                         [](const testing::TestParamInfo<SingleFormCase>& info) { return info.param.name; });

// The table cannot cover this case, because a small number in JSON text, such as its 3, is parsed
// as a signed integer. The two sevens differ only in their stored type, and only the signed one
// gets a text.
TEST(KZCloudCall, UnsignedValueGoesOutEmpty)
{
    Json::Value params(Json::objectValue);
    params["u"] = Json::Value(7u);
    params["i"] = Json::Value(7);
    EXPECT_EQ("method=m&i=7&u=", KZCloudCall("m", params).convertParametersForSingleRequest());
}

TEST(KZCloudCall, DefaultsAndCopies)
{
    KZCloudCall call("getFriends", parse(R"({"a":1})"));
    EXPECT_EQ(KZCloudCall::kCallTypeNone, call.getType());
    EXPECT_TRUE(call.getIsVolatile());
    EXPECT_FALSE(call.getIsSaved());
    EXPECT_FALSE(call.getIsDone());
    EXPECT_EQ(nullptr, call.getCallback().getTarget());

    call.setType(KZCloudCall::kCallTypeWrite);
    call.setIsVolatile(false);
    call.setIsSaved(true);
    call.markAsDone();
    // By now each of the four properties differs from the default checked above, so a copy that
    // dropped one would show it.
    KZCloudCall copy(call);
    EXPECT_EQ(KZCloudCall::kCallTypeWrite, copy.getType());
    EXPECT_FALSE(copy.getIsVolatile());
    EXPECT_TRUE(copy.getIsSaved());
    EXPECT_TRUE(copy.getIsDone());
    EXPECT_EQ("getFriends", copy.getMethod());
    EXPECT_EQ(1, copy.getParams()["a"].asInt());

    // The call is already marked done and still converts. Leaving out done calls and adding the id
    // are the request's work, not the call's.
    EXPECT_EQ(parse(R"({"method":"getFriends","params":{"a":1}})"), call.convertParametersForBatchRequest());
}

// Of the four execute() calls two reach the sink: the one on the callback and the one on its copy.
// A null reply and a callback without a target do nothing.
TEST(KZCloudCallback, ExecutesOnlyWithTargetAndReply)
{
    ReplySink* sink = new ReplySink();
    std::string reply = "{}";
    KZCloudCallback callback(sink, cloud_callback_selector(ReplySink::receive));
    callback.execute(&reply);
    callback.execute(nullptr);
    KZCloudCallback().execute(&reply);
    KZCloudCallback copy = callback;
    copy.execute(&reply);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // The replies are read before release(), which gives up the test's own reference.
    EXPECT_EQ((std::vector<std::string>{"{}", "{}"}), sink->replies);
    sink->release();
}

// Builds a request from method names and done flags, each call having an empty parameter object.
// The mark is set before addCall(), because the request keeps its own copy and would not see a
// later change to the local call.
KZCloudRequest requestOf(const std::vector<std::pair<const char*, bool>>& calls)
{
    KZCloudRequest request(KZCloudRequest::kRequestTypeCalls);
    for (const auto& [method, done] : calls) {
        KZCloudCall call(method, Json::Value(Json::objectValue));
        if (done) call.markAsDone();
        request.addCall(call);
    }
    return request;
}

std::string batchJson(const std::string& data)
{
    const std::string prefix = "method=batch&batch=";
    // Searching backwards from position 0 can match only at the start, so the result is 0 or npos.
    // A mismatch is only recorded, and data shorter than the 19 characters of the prefix then
    // makes substr() throw.
    EXPECT_EQ(0u, data.rfind(prefix, 0)) << data;
    return kz::urlDecode(data.substr(prefix.size()));
}

TEST(KZCloudRequest, DefaultsAndActiveCount)
{
    KZCloudRequest request = requestOf({{"a", true}, {"b", false}});
    EXPECT_EQ(KZCloudRequest::kRequestTypeCalls, request.getType());
    EXPECT_FALSE(request.getIsSaved());
    EXPECT_TRUE(request.getMoveToEndOnHTTPError());
    EXPECT_TRUE(request.getMoveToEndOnBadResponseError());
    EXPECT_TRUE(request.getMoveToEndOnResponseParsingError());
    EXPECT_EQ(0, request.getRequestStamp());
    EXPECT_EQ(1, request.getProcessDelay());
    EXPECT_EQ(1, request.getActiveCallsCount());
    // Two calls are stored but one is done, so isBatch() goes by the active calls and not by the
    // length of the list.
    EXPECT_FALSE(request.isBatch());
}

TEST(KZCloudRequest, OneActiveCallGivesItsSingleForm)
{
    std::string data;
    EXPECT_TRUE(requestOf({{"a", true}, {"b", false}}).getFormattedRequestData(data));
    EXPECT_EQ("method=b", data);
}

// Covers both ways to have nothing to send: all calls done, and no calls at all. The filler text
// shows that the output string is left alone on failure, not cleared.
TEST(KZCloudRequest, NoActiveCallGivesNoData)
{
    std::string data = "untouched";
    EXPECT_FALSE(requestOf({{"a", true}}).getFormattedRequestData(data));
    EXPECT_FALSE(KZCloudRequest(KZCloudRequest::kRequestTypeSessionReAuth).getFormattedRequestData(data));
    EXPECT_EQ("untouched", data);
}

// Ids count the calls that are sent, not their places in the request: getInbox is stored at index
// 2 but gets id 1, because the done call before it takes no number.
TEST(KZCloudRequest, BatchSkipsDoneCallsAndNumbersTheRest)
{
    KZCloudRequest request = requestOf({{"getConfig", false}, {"skipped", true}, {"getInbox", false}});
    EXPECT_TRUE(request.isBatch());
    std::string data;
    ASSERT_TRUE(request.getFormattedRequestData(data));
    EXPECT_EQ("[{\"id\":0,\"method\":\"getConfig\",\"params\":{}},{\"id\":1,\"method\":\"getInbox\",\"params\":{}}]\n",
              batchJson(data));
    // The final line feed travels escaped.
    EXPECT_EQ("%0A", data.substr(data.size() - 3));
}

TEST(KZCloudRequest, LargeBatchIsNotCut)
{
    // Twice the size a formatted buffer would have kept.
    const std::string big(210000, 'x');
    KZCloudRequest request(KZCloudRequest::kRequestTypeCalls);
    Json::Value params(Json::objectValue);
    params["data"] = big;
    // The large call goes first, so a cut anywhere in its text would also lose getInbox and break
    // the JSON that is parsed back below.
    request.addCall(KZCloudCall("pushData", params));
    request.addCall(KZCloudCall("getInbox", Json::Value(Json::objectValue)));
    std::string data;
    ASSERT_TRUE(request.getFormattedRequestData(data));
    const Json::Value batch = parse(batchJson(data));
    ASSERT_TRUE(batch.isArray());
    ASSERT_EQ(2u, batch.size());
    EXPECT_EQ(big, batch[0]["params"]["data"].asString());
    EXPECT_EQ("getInbox", batch[1]["method"].asString());
}

// All six setters give a value other than the default, so a field the copy missed would fail its
// check.
TEST(KZCloudRequest, CopyCarriesEveryFieldAndCall)
{
    KZCloudRequest request = requestOf({{"a", false}, {"b", true}});
    request.setIsSaved(true);
    request.setMoveToEndOnHTTPError(false);
    request.setMoveToEndOnBadResponseError(false);
    request.setMoveToEndOnResponseParsingError(false);
    request.setRequestStamp(1234);
    request.setProcessDelay(7);
    KZCloudRequest copy(request);
    EXPECT_EQ(1u, copy.retainCount());
    EXPECT_TRUE(copy.getIsSaved());
    EXPECT_FALSE(copy.getMoveToEndOnHTTPError());
    EXPECT_FALSE(copy.getMoveToEndOnBadResponseError());
    EXPECT_FALSE(copy.getMoveToEndOnResponseParsingError());
    EXPECT_EQ(1234, copy.getRequestStamp());
    EXPECT_EQ(7, copy.getProcessDelay());
    ASSERT_EQ(2u, copy.getCalls().size());
    EXPECT_TRUE(copy.getCalls()[1].getIsDone());

    // The target starts with another type and no calls, so both checks below depend on the
    // assignment.
    KZCloudRequest assigned(KZCloudRequest::kRequestTypeSessionAuth);
    assigned = request;
    EXPECT_EQ(KZCloudRequest::kRequestTypeCalls, assigned.getType());
    EXPECT_EQ(2u, assigned.getCalls().size());
}

TEST(KZCloudRequest, VolatileCallsAndMethodNamesMarkedDone)
{
    KZCloudRequest request = requestOf({{"keep", false}, {"drop", false}, {"drop", false}});
    // getCalls() gives access to the request's own calls, so this change stays in the request. It
    // leaves "keep" as the one call that markVolatileCallsAsDone() must pass over.
    request.getCalls()[0].setIsVolatile(false);
    EXPECT_EQ(2, request.markCallsAsDoneForMethodNamed("drop"));
    EXPECT_EQ(1, request.getActiveCallsCount());
    request.markVolatileCallsAsDone();
    EXPECT_EQ(1, request.getActiveCallsCount());
    EXPECT_FALSE(request.getCalls()[0].getIsDone());
}

} // namespace
