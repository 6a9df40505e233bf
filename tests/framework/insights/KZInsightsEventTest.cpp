/*
 * Checks an analytics event as a value: reading it from JSON, writing it back, and owning its
 * optional members. parse() and jsonOf() turn text into a tree and an event into text, so most
 * tests compare one whole line of JSON. Optional members are reached through pointers that are
 * null when the member is absent, and an absent member is not written. Copies and setters must
 * leave each event with storage of its own.
 */
#include "insights/KZInsightsEvent.h"

#include "support/ConsistencyGuard.h"

#include <gtest/gtest.h>
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <string>

using kz::KZInsightsEvent;

namespace {

// A parse error is reported together with the text, but the function still returns, because a
// function with a result cannot use ASSERT.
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

std::string jsonOf(const KZInsightsEvent& event)
{
    std::string text;
    event.getJsonString(text);
    return text;
}

} // namespace

TEST(KZInsightsEvent, DefaultEventWritesOnlyItsIdentityAndId)
{
    KZInsightsEvent event;
    EXPECT_EQ(event.getUID(), "");
    EXPECT_EQ(event.getDID(), "");
    EXPECT_EQ(event.getAID(), 0);
    EXPECT_EQ(event.getEID(), 0);
    EXPECT_TRUE(event.getEV().isNull());
    EXPECT_EQ(event.getTS(), nullptr);
    EXPECT_EQ(event.getIP(), nullptr);
    EXPECT_EQ(event.getV(), nullptr);
    EXPECT_EQ(event.getSID(), nullptr);
    EXPECT_FALSE(event.getIsBatched());
    // The four identity and id members are written even when empty or zero; the null value and the
    // absent members leave no trace.
    EXPECT_EQ(jsonOf(event), "{\"aid\":0,\"did\":\"\",\"eid\":0,\"uid\":\"\"}\n");
}

// Queue-file entries read and written back: what is absent stays absent, and a
// member the JSON library cannot convert ends the reading there.
TEST(KZInsightsEvent, QueueEntriesReadAndWriteBack)
{
    // Members are read in the order uid, did, aid, eid and then the optional ones, and what was
    // read before a bad member is kept. With "aid":"140" the uid and did survive, while eid 45002
    // is not reached and stays 0. With "ts":-1 the valid sid behind it is lost too. The value
    // 4294967296 is 2 to the power of 32 and does not fit an int, so it stops the reading like a
    // text does.
    struct Case {
        const char* name;
        const char* entry;
        const char* written;
    } cases[] = {
        {"full form", R"({"uid":"dev-1","did":"2","aid":140,"eid":45002,"ts":1700000000})",
         R"({"aid":140,"did":"2","eid":45002,"ts":1700000000,"uid":"dev-1"})"},
        {"every optional member",
         R"({"uid":"u","did":"2","aid":1,"eid":7,"ev":{"a":"b"},"ts":5,"ip":"10.0.0.1","v":"1.2","sid":-3})",
         R"({"aid":1,"did":"2","eid":7,"ev":{"a":"b"},"ip":"10.0.0.1","sid":-3,"ts":5,"uid":"u","v":"1.2"})"},
        {"sid without ts", R"({"uid":"u","did":"2","aid":1,"eid":7,"sid":12})",
         R"({"aid":1,"did":"2","eid":7,"sid":12,"uid":"u"})"},
        {"text value", R"({"uid":"u","did":"2","aid":1,"eid":11000,"ev":"push"})",
         R"({"aid":1,"did":"2","eid":11000,"ev":"push","uid":"u"})"},
        {"null value is no value", R"({"uid":"u","did":"2","aid":1,"eid":3,"ev":null})",
         R"({"aid":1,"did":"2","eid":3,"uid":"u"})"},
        {"aid as text stops at aid", R"({"uid":"u","did":"2","aid":"140","eid":45002,"ts":9})",
         R"({"aid":0,"did":"2","eid":0,"uid":"u"})"},
        {"ts negative stops at ts", R"({"uid":"u","did":"2","aid":1,"eid":2,"ts":-1,"sid":4})",
         R"({"aid":1,"did":"2","eid":2,"uid":"u"})"},
        {"uid object stops at once", R"({"uid":{},"did":"2","aid":1,"eid":2})",
         R"({"aid":0,"did":"","eid":0,"uid":""})"},
        {"number read as text", R"({"uid":42,"did":2,"aid":1,"eid":2})", R"({"aid":1,"did":"2","eid":2,"uid":"42"})"},
        {"missing members keep defaults", R"({"eid":5})", R"({"aid":0,"did":"","eid":5,"uid":""})"},
        {"aid past int range", R"({"uid":"u","did":"2","aid":4294967296,"eid":2})",
         R"({"aid":0,"did":"2","eid":0,"uid":"u"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KZInsightsEvent event(parse(c.entry));
        // The cases leave out the line feed that the writer puts at the end, so it is added here.
        EXPECT_EQ(jsonOf(event), std::string(c.written) + "\n");
        EXPECT_FALSE(event.getIsBatched());
    }
}

TEST(KZInsightsEvent, ReadingSomethingOtherThanAnObjectFailsTheCheck)
{
    // Has to exist before the calls below, which report a failed check as a ConsistencyError while
    // it is in place.
    kz::test::ConsistencyGuard guard;
    EXPECT_THROW(KZInsightsEvent(parse("[1,2]")), kz::test::ConsistencyError);
    EXPECT_THROW(KZInsightsEvent(Json::Value("text")), kz::test::ConsistencyError);
    KZInsightsEvent event;
    Json::Value array(Json::arrayValue);
    // Writing has the same rule as reading: the target must be an object, and an empty array is
    // refused.
    EXPECT_THROW(event.getJsonObject(array), kz::test::ConsistencyError);
}

TEST(KZInsightsEvent, GetJsonObjectKeepsTheObjectsOtherMembers)
{
    const std::uint32_t ts = 77;
    KZInsightsEvent event("u", "2", 140, 9, Json::Value("x"), &ts, nullptr, nullptr, nullptr);
    Json::Value json(Json::objectValue);
    json["other"] = true;
    // The event has no ip, so this member must be left alone; an absent member is neither written
    // as null nor removed from the target.
    json["ip"] = "stays";
    event.getJsonObject(json);
    EXPECT_TRUE(json["other"].asBool());
    EXPECT_EQ(json["ip"].asString(), "stays");
    EXPECT_EQ(json["ts"].asUInt(), 77u);
    EXPECT_EQ(json["ev"].asString(), "x");
}

TEST(KZInsightsEvent, OptionalFieldsOwnTheirCopies)
{
    std::uint32_t ts = 10;
    std::string ip = "1.1.1.1";
    std::string v = "3";
    int sid = 8;
    KZInsightsEvent event("u", "2", 1, 2, Json::Value(), &ts, &ip, &v, &sid);
    // The variables change after the constructor has run, so an event that kept the pointers it
    // was given would now show 11 and "changed".
    ts = 11;
    ip = "changed";
    v = "changed";
    sid = 9;
    ASSERT_NE(event.getTS(), nullptr);
    EXPECT_EQ(*event.getTS(), 10u);
    EXPECT_EQ(*event.getIP(), "1.1.1.1");
    EXPECT_EQ(*event.getV(), "3");
    EXPECT_EQ(*event.getSID(), 8);
    EXPECT_NE(event.getIP(), &ip);

    // Handing back the pointer the event holds changes nothing.
    event.setTS(event.getTS());
    // A setter that freed its old value before copying the new one would read freed memory here,
    // since both are the same object.
    event.setIP(event.getIP());
    event.setV(event.getV());
    event.setSID(event.getSID());
    EXPECT_EQ(*event.getTS(), 10u);
    EXPECT_EQ(*event.getIP(), "1.1.1.1");
    EXPECT_EQ(*event.getV(), "3");
    EXPECT_EQ(*event.getSID(), 8);

    // Null takes a member away again, and the text returns to the four that are written in any
    // case.
    event.setTS(nullptr);
    event.setIP(nullptr);
    event.setV(nullptr);
    event.setSID(nullptr);
    EXPECT_EQ(event.getTS(), nullptr);
    EXPECT_EQ(event.getIP(), nullptr);
    EXPECT_EQ(event.getV(), nullptr);
    EXPECT_EQ(event.getSID(), nullptr);
    EXPECT_EQ(jsonOf(event), "{\"aid\":1,\"did\":\"2\",\"eid\":2,\"uid\":\"u\"}\n");
}

TEST(KZInsightsEvent, AssignmentMakesAnExactCopyAbsencesIncluded)
{
    const std::uint32_t ts = 5;
    const std::string ip = "ip";
    const int sid = 3;
    KZInsightsEvent source("s", "2", 1, 2, Json::Value("ev"), &ts, &ip, nullptr, nullptr);
    source.setIsBatched(true);
    // The target has v and sid where the source has none, so the assignment must remove them as
    // well as copy what is there.
    KZInsightsEvent target("t", "9", 7, 8, Json::Value(), nullptr, nullptr, &ip, &sid);

    target = source;
    EXPECT_EQ(jsonOf(target), jsonOf(source));
    EXPECT_EQ(target.getV(), nullptr);
    EXPECT_EQ(target.getSID(), nullptr);
    EXPECT_TRUE(target.getIsBatched());
    // Equal text is not enough: sharing the pointer would let a change or the end of one event
    // reach the other.
    EXPECT_NE(target.getIP(), source.getIP());

    const KZInsightsEvent copy(source);
    EXPECT_EQ(jsonOf(copy), jsonOf(source));
    // The copy keeps the batch mark. It is the queue's addEvent() that clears the mark on the copy
    // it stores.
    EXPECT_TRUE(copy.getIsBatched());

    // The reference names the target itself, so the next line assigns the event to itself and its
    // contents must survive.
    const KZInsightsEvent& same = target;
    target = same;
    EXPECT_EQ(jsonOf(target), jsonOf(source));
}
