// The reads of the ad server's reply: the slot's reply check and refresh
// delay, the text banner's colours and the interstitial's times.

#include "adserver/KZAdServerInterstitialAd.h"
#include "adserver/KZAdServerSlot.h"
#include "adserver/KZAdServerTextBannerAd.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <climits>
#include <string>

namespace {

using kz::KZAdServerSlot;

// Feeds small JSON texts to the static readers of the slot, the text banner and the interstitial,
// and compares the results with tables. The readers need neither a started framework nor an
// object, so the tests are plain ones without a fixture. This helper turns a text into the value
// they take; it reports a bad text with EXPECT, since gtest's ASSERT macros cannot be used in a
// function that returns a value. The colour and time tests wrap each fragment in a one-element
// array and read element 0.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
}

TEST(KZAdServerReply, ReadReplyTellsJSONWithATextTypeFromEverythingElse)
{
    struct Case {
        const char* name;
        std::string body;
        KZAdServerSlot::ReplyStatus status;
    };
    // The type must be text directly in a root object, so an array holding a banner has none. Its
    // wording is not judged here: "video" is still a readable reply. The 5000 brackets exceed
    // jsoncpp's nesting limit, which has to come back as a status and not as an exception.
    const Case cases[] = {
        {"empty body of a failed transfer", "", KZAdServerSlot::kReplyNotJSON},
        {"html error page", "<html>502 Bad Gateway</html>", KZAdServerSlot::kReplyNotJSON},
        {"cut-off object", R"({"type":"banner")", KZAdServerSlot::kReplyNotJSON},
        {"nesting past the reader's stack", std::string(5000, '[') + std::string(5000, ']'),
         KZAdServerSlot::kReplyNotJSON},
        {"array", R"([{"type":"banner"}])", KZAdServerSlot::kReplyNoType},
        {"bare number", "42", KZAdServerSlot::kReplyNoType},
        {"object without type", R"({"refresh":30})", KZAdServerSlot::kReplyNoType},
        {"numeric type", R"({"type":3})", KZAdServerSlot::kReplyNoType},
        {"null type", R"({"type":null})", KZAdServerSlot::kReplyNoType},
        {"unknown kind is still a reply", R"({"type":"video"})", KZAdServerSlot::kReplyOK},
        {"banner", R"({"type":"banner","image":"x"})", KZAdServerSlot::kReplyOK},
    };
    for (const Case& c : cases) {
        Json::Value reply;
        std::string errors;
        EXPECT_EQ(KZAdServerSlot::readReply(c.body, reply, errors), c.status) << c.name;
        if (c.status == KZAdServerSlot::kReplyNotJSON) {
            EXPECT_FALSE(errors.empty()) << c.name;
        }
    }
}

TEST(KZAdServerReply, KindsAreToldByTheirTypeText)
{
    const Json::Value interstitial = parse(R"({"type":"interstitial"})");
    const Json::Value banner = parse(R"({"type":"banner"})");
    const Json::Value text = parse(R"({"type":"text"})");
    // The capital letter is deliberate: kinds are compared case by case, so "Banner" matches none
    // of them.
    const Json::Value other = parse(R"({"type":"Banner"})");
    EXPECT_TRUE(KZAdServerSlot::isInterstitial(interstitial));
    EXPECT_TRUE(KZAdServerSlot::isImageBanner(banner));
    EXPECT_TRUE(KZAdServerSlot::isTextBanner(text));
    for (const Json::Value* json : {&interstitial, &banner, &text, &other}) {
        // Adding the three answers as 0 or 1 shows that the kinds exclude each other, which the
        // single checks above cannot.
        const int kinds = KZAdServerSlot::isInterstitial(*json) + KZAdServerSlot::isImageBanner(*json) +
                          KZAdServerSlot::isTextBanner(*json);
        EXPECT_EQ(kinds, json == &other ? 0 : 1) << json->toStyledString();
    }
    // A root that is no object must be turned away before the type lookup, because jsoncpp raises
    // an error when an array is indexed by a key.
    EXPECT_FALSE(KZAdServerSlot::isInterstitial(parse("[1]")));
}

TEST(KZAdServerReply, RefreshDelayTakesIntegersAndLeadingDigits)
{
    struct Case {
        const char* reply;
        float seconds;
    };
    // Text counts up to its first non-digit, so "30s" gives 30 and "s30" gives 0. A number must be
    // whole and not negative: 30.0 passes, 2.5 gives 0. 4000000000 does not fit a signed 32-bit
    // integer and must survive, while a longer run of digits stops at ULONG_MAX.
    const Case cases[] = {
        {R"({})", 0.0f},
        {R"({"refresh":null})", 0.0f},
        {R"({"refresh":30})", 30.0f},
        {R"({"refresh":"30"})", 30.0f},
        {R"({"refresh":"30s"})", 30.0f},
        {R"({"refresh":"s30"})", 0.0f},
        {R"({"refresh":""})", 0.0f},
        // A sign is no digit: the delay must not wrap round to one that never ends.
        {R"({"refresh":"-5"})", 0.0f},
        {R"({"refresh":-5})", 0.0f},
        {R"({"refresh":30.0})", 30.0f},
        {R"({"refresh":2.5})", 0.0f},
        {R"({"refresh":true})", 0.0f},
        {R"({"refresh":[30]})", 0.0f},
        {R"({"refresh":{"s":30}})", 0.0f},
        {R"({"refresh":4000000000})", 4000000000.0f},
        {R"({"refresh":"99999999999999999999999999"})", static_cast<float>(ULONG_MAX)},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(KZAdServerSlot::readRefreshDelay(parse(c.reply)), c.seconds) << c.reply;
    EXPECT_FLOAT_EQ(KZAdServerSlot::readRefreshDelay(parse("[30]")), 0.0f);
}

TEST(KZAdServerReply, ColoursAreHexTextUpToTheFirstNonHexCharacter)
{
    const pf::Color3B white(255, 255, 255);
    struct Case {
        const char* value;
        pf::Color3B colour;
    };
    // The digits read so far form one number whose low 24 bits are the colour: "abc" is 0x000abc,
    // "ff00zz" stops at 0x00ff00, and "12345678" loses its leading 12. The 26-digit row must keep
    // its last six digits, where strtoul would saturate to white. Signs, spaces and 0x prefixes,
    // which strtoul accepts, end the number at once and give black.
    const Case cases[] = {
        {R"("ff0000")", pf::Color3B(255, 0, 0)},
        {R"("00FF00")", pf::Color3B(0, 255, 0)},
        {R"("0000ff")", pf::Color3B(0, 0, 255)},
        {R"("abc")", pf::Color3B(0, 0x0a, 0xbc)},
        {R"("12345678")", pf::Color3B(0x34, 0x56, 0x78)},
        {R"("ff00zz")", pf::Color3B(0, 0xff, 0)},
        {R"("#ff0000")", pf::Color3B(0, 0, 0)},
        {R"("0xff0000")", pf::Color3B(0, 0, 0)},
        {R"("0XFF0000")", pf::Color3B(0, 0, 0)},
        {R"("-1")", pf::Color3B(0, 0, 0)},
        {R"("+ff0000")", pf::Color3B(0, 0, 0)},
        {R"(" ff0000")", pf::Color3B(0, 0, 0)},
        {R"("\tff")", pf::Color3B(0, 0, 0)},
        {R"("ff0000 ")", pf::Color3B(255, 0, 0)},
        {R"("ffffffffffffffffffff0000ff")", pf::Color3B(0, 0, 255)},
        {R"("")", white},
        {"null", white},
        {"16711680", white},
        {"true", white},
        {R"(["ff0000"])", white},
    };
    for (const Case& c : cases) {
        // White is passed as the fallback, returned for empty text and for values that are not
        // text; text without usable digits gives black instead.
        const pf::Color3B got =
            kz::KZAdServerTextBannerAd::readColor(parse(std::string("[") + c.value + "]")[0], white);
        EXPECT_EQ(got, c.colour) << c.value << " gave " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

TEST(KZAdServerReply, InterstitialTimesKeepFractionsOnlyInText)
{
    struct Case {
        const char* value;
        float seconds;
    };
    // A JSON number is cut toward zero, so 2.5 becomes 2 and -3.7 becomes -3, while the text "2.5"
    // keeps its fraction. Text may have leading spaces and a trailing unit, and negative times are
    // passed on as they are. 1e300 is far beyond the integer range and gives 0.
    const Case cases[] = {
        {R"("2.5")", 2.5f},
        {"2.5", 2.0f},
        {"2", 2.0f},
        {R"("3")", 3.0f},
        {R"("  4.25 s")", 4.25f},
        {R"("soon")", 0.0f},
        {R"("")", 0.0f},
        {"-3.7", -3.0f},
        {R"("-1.5")", -1.5f},
        {"null", 0.0f},
        {"true", 0.0f},
        {"{}", 0.0f},
        // strtod reads these as numbers; neither is a time.
        {R"("inf")", 0.0f},
        {R"("nan")", 0.0f},
        {"1e300", 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(kz::KZAdServerInterstitialAd::readTime(parse(std::string("[") + c.value + "]")[0]), c.seconds)
            << c.value;
}

} // namespace
