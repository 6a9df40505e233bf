// Kind-checked reads: values that jsoncpp would throw on, or that only look
// like the kind asked for, count as absent and are logged once.

#include "App/JsonFields.h"
#include "pf/base/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <string>

namespace {

// Wraps the given text as the member "v" of a parsed object, so a test row can hold any JSON
// value, quotes included. A text that doesn't parse fails the expectation but still returns, so
// the reads after it run on whatever the reader left.
Json::Value holding(const std::string& valueText)
{
    Json::Value value;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    EXPECT_TRUE(reader.parse("{\"v\":" + valueText + "}", value, false)) << valueText;
#pragma GCC diagnostic pop
    return value;
}

} // namespace

TEST(JsonFields, EachKindTakesOnlyWhatConvertsWithoutThrowing)
{
    struct Case {
        const char* value;
        bool isInt;
        int asInt;
        bool isUInt;
        bool isBool;
        bool isFloat;
        bool isText;
    };
    // Int and unsigned reads go by range, not by how the number is written: 3.7 is cut to 3, while
    // 4294967296 is 2^32, one past the largest 32-bit unsigned value, and is refused by both
    // though float and bool still take it. The 0 beside a refused int is only a filler and isn't
    // compared.
    const Case cases[] = {
        {"3", true, 3, true, true, true, false},
        {"-1", true, -1, false, true, true, false},
        {"3.7", true, 3, true, true, true, false},
        {"1e20", false, 0, false, true, true, false},
        {"4294967296", false, 0, false, true, true, false},
        {"\"3\"", false, 0, false, false, false, true},
        {"true", true, 1, true, true, true, false},
        {"[1]", false, 0, false, false, false, false},
        {"{\"a\":1}", false, 0, false, false, false, false},
        {"null", false, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        const Json::Value object = holding(c.value);
        int i = 0;
        unsigned int u = 0;
        bool b = false;
        float f = 0.0f;
        std::string s;
        // Each row but null has at least one kind that refuses it, so the check after the five
        // reads needs a log that starts empty for this row.
        pf::LogCapture::clear();
        EXPECT_EQ(JsonFields::readInt(object, "v", i, "test"), c.isInt) << c.value;
        if (c.isInt) {
            EXPECT_EQ(i, c.asInt) << c.value;
        }
        EXPECT_EQ(JsonFields::readUInt(object, "v", u, "test"), c.isUInt) << c.value;
        EXPECT_EQ(JsonFields::readBool(object, "v", b, "test"), c.isBool) << c.value;
        EXPECT_EQ(JsonFields::readFloat(object, "v", f, "test"), c.isFloat) << c.value;
        EXPECT_EQ(JsonFields::readString(object, "v", s, "test"), c.isText) << c.value;
        // Null is absent, not wrong: no log line for it.
        EXPECT_EQ(pf::LogCapture::androidLines().empty(), std::string(c.value) == "null") << c.value;
    }
}

TEST(JsonFields, ContainersOfAnotherKindReadAsEmptyAndWriteAsObjects)
{
    // A marker value: the refused reads in the loop must leave the output as it was, which the
    // comparison with 7 after the loop proves.
    int out = 7;
    for (const char* text : {"[1,2]", "5", "\"x\"", "null"}) {
        Json::Value container;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader().parse(text, container, false);
#pragma GCC diagnostic pop
        EXPECT_FALSE(JsonFields::readInt(container, "v", out, "test")) << text;
        EXPECT_TRUE(JsonFields::member(container, "v").isNull()) << text;
        EXPECT_FALSE(JsonFields::has(container, "v")) << text;
        EXPECT_EQ(JsonFields::intOr(container, "v", 4, "test"), 4) << text;
        // The returned reference points into the container, which must have become an object by
        // then. Looking up "userData" by name below would fail in jsoncpp if it were still the
        // list or the number.
        Json::Value& written = JsonFields::objectMember(container, "userData", "test");
        written["n"] = 1;
        EXPECT_EQ(container["userData"]["n"].asInt(), 1) << text;
    }
    EXPECT_EQ(out, 7);

    // The same rule one level down: here the parent is a sound object and its member "v" is the
    // list that has to give way.
    Json::Value root = holding("[3]");
    JsonFields::objectMember(root, "v", "test")["n"] = 2;
    EXPECT_TRUE(root["v"].isObject());
}
