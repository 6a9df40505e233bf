/*
 * Checks the messages that event and revenue tracking send over the platform bridge. Each call
 * goes through KZAdjustIo to the shared BridgePeer, which records the channel and parameters, and
 * these are compared as parsed JSON. The second test covers parameter values that need converting
 * or dropping.
 */
#include "adjust/KZAdjustIo.h"

#include "pf/test/BridgePeer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pf::test::BridgePeer;

// Comparing parsed values makes the order of keys in the expected text irrelevant, while a number
// and a text of the same digits still differ.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

} // namespace

// A null event leaves its key out while an empty one is sent as "", and parameters likewise differ
// between not given and an empty object. Revenue is written with six decimals, so 1.5 goes out as
// "1.500000", and 0.99 * 100 as "99.000000" whatever its rounding error.
TEST(KZAdjustIo, EventsAndRevenueGoOutWithTheirKeysOnly)
{
    struct Case {
        const char* name;
        void (*send)();
        const char* expected; // the exact parameters sent
    } cases[] = {
        {"event without parameters", [] { kz::KZAdjustIo::trackEvent("a1b2c3"); },
         R"({"method":"trackEvent","event":"a1b2c3"})"},
        {"event with parameters", [] { kz::KZAdjustIo::trackEvent("tok", parse(R"({"item":"magnet","level":"2"})")); },
         R"({"method":"trackEvent","event":"tok","parameters":{"item":"magnet","level":"2"}})"},
        {"event with an empty object", [] { kz::KZAdjustIo::trackEvent("tok", Json::Value(Json::objectValue)); },
         R"({"method":"trackEvent","event":"tok","parameters":{}})"},
        {"revenue alone", [] { kz::KZAdjustIo::trackRevenue(1.5, nullptr); },
         R"({"method":"trackRevenue","revenue":"1.500000"})"},
        {"revenue with an empty event", [] { kz::KZAdjustIo::trackRevenue(99.0, ""); },
         R"({"method":"trackRevenue","revenue":"99.000000","event":""})"},
        {"revenue with everything",
         [] { kz::KZAdjustIo::trackRevenue(0.99 * 100, "rev", parse(R"({"pack":"coins1"})")); },
         R"({"method":"trackRevenue","revenue":"99.000000","event":"rev","parameters":{"pack":"coins1"}})"},
    };
    BridgePeer* peer = BridgePeer::shared();
    for (const Case& c : cases) {
        // Clearing before each send makes the count of 1 below cover this case alone.
        peer->clear();
        c.send();
        ASSERT_EQ(peer->sent().size(), 1u) << c.name;
        EXPECT_EQ(peer->last()->channel, "adjustio") << c.name;
        // Kinds count too: the revenue travels as text.
        EXPECT_EQ(peer->last()->params, parse(c.expected)) << c.name;
    }
}

TEST(KZAdjustIo, ParameterValuesThatAreNotTextsNeverThrow)
{
    // Scalars still read as text; nested values cannot and are left out.
    kz::KZAdjustIo::trackEvent("tok", parse(R"({"n":3,"flag":true,"list":[1],"obj":{"a":"b"},"s":"x"})"));
    // Copied, because the next trackEvent() replaces what last() refers to.
    const Json::Value sent = BridgePeer::shared()->last()->params;
    EXPECT_EQ(sent["parameters"], parse(R"({"n":"3","flag":"true","s":"x"})"));

    // Parameters that are not an object at all give an empty set.
    kz::KZAdjustIo::trackEvent("tok", Json::Value("text"));
    EXPECT_EQ(BridgePeer::shared()->last()->params["parameters"], Json::Value(Json::objectValue));
}
