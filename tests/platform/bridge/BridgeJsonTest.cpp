/*
 * Checks the conversion between bridge dictionaries and JSON text in both directions. Outgoing
 * dictionaries go through toJson and replies through parseReply, whose result the caller owns.
 * writeTextObject is a second way to write messages made of text only, so its output is held
 * against that of toJson for the same fields. It refuses text that is not valid UTF-8, and the
 * caller then has to use the dictionary path.
 */
#include "pf/bridge/BridgeJson.h"

#include "pf/base/Array.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Double.h"
#include "pf/base/Float.h"
#include "pf/base/Integer.h"
#include "pf/base/String.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tries the types in turn and names the first that fits. Null and boxed numbers both end as
// "other", so a reply number that arrived as an Integer or Double would fail the table below.
std::string kindAndText(pf::Ref* value)
{
    if (auto* s = dynamic_cast<pf::String*>(value)) return "String:" + s->getString();
    if (auto* b = dynamic_cast<pf::Bool*>(value)) return b->getValue() ? "Bool:true" : "Bool:false";
    if (auto* a = dynamic_cast<pf::Array*>(value)) return "Array:" + std::to_string(a->count());
    if (auto* d = dynamic_cast<pf::Dictionary*>(value)) return "Dictionary:" + std::to_string(d->count());
    return "other";
}

} // namespace

TEST(BridgeJson, OutgoingValuesKeepTheirTypesAndOrder)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("logEvent"), "method");
    params->setObject(pf::String::create("say \"hi\""), "text");
    params->setObject(pf::Bool::create(true), "flag");
    params->setObject(pf::Integer::create(-3), "count");
    params->setObject(pf::Float::create(0.5f), "rate");
    params->setObject(pf::Double::create(2.25), "price");
    pf::Array* list = pf::Array::create();
    list->addObject(pf::String::create("a"));
    list->addObject(pf::Integer::create(1));
    params->setObject(list, "list");
    pf::Dictionary* nested = pf::Dictionary::create();
    // An integer key has no JSON form of its own, so 7 is expected as the quoted key "7".
    nested->setObject(pf::String::create("v"), 7);
    params->setObject(nested, "nested");

    // The members must come out in the order they were set, since the whole text is compared.
    EXPECT_EQ(pf::BridgeJson::toJson(params), "{\"method\":\"logEvent\",\"text\":\"say \\\"hi\\\"\",\"flag\":true,"
                                              "\"count\":-3,\"rate\":0.5,\"price\":2.25,\"list\":[\"a\",1],"
                                              "\"nested\":{\"7\":\"v\"}}");
    EXPECT_EQ(pf::BridgeJson::toJson(nullptr), "{}");
    EXPECT_EQ(pf::BridgeJson::toJson(pf::Dictionary::create()), "{}");
}

TEST(BridgeJson, RepliesFollowTheTypingTable)
{
    bool ok = false;
    pf::Dictionary* reply =
        pf::BridgeJson::parseReply(R"({"s":"text","i":10,"f":2.50,"e":-1.5E+3,"z":0,"t":true,"no":false,"n":null,)"
                                   R"("a":[1,"x",null,{}],"o":{"k":"v"},"u":"caf\u00e9 \ud83d\ude00\n"})",
                                   &ok);
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(ok);
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"s", "String:text"}, {"i", "String:10"},    {"f", "String:2.50"},     {"e", "String:-1.5E+3"},
        {"z", "String:0"},    {"t", "Bool:true"},    {"no", "Bool:false"},     {"n", "String:"},
        {"a", "Array:4"},     {"o", "Dictionary:1"}, {"u", "String:café 😀\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kindAndText(reply->objectForKey(c.key)), c.expected) << c.key;

    auto* array = dynamic_cast<pf::Array*>(reply->objectForKey("a"));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(kindAndText(array->objectAtIndex(0)), "String:1");
    // A null element becomes an empty String and keeps its place, so the object after it is still
    // at index 3.
    EXPECT_EQ(kindAndText(array->objectAtIndex(2)), "String:");
    EXPECT_EQ(kindAndText(array->objectAtIndex(3)), "Dictionary:0");
    EXPECT_EQ(reply->stringKeys().front(), "s") << "keys keep the reply's order";
    EXPECT_EQ(reply->retainCount(), 1u);
    // The reply came with a single reference that belongs to the caller, so it is released here.
    reply->release();
}

TEST(BridgeJson, EmptyAndBadRepliesGiveNull)
{
    // A null result has two meanings that only ok tells apart: a reply of null is valid and
    // carries no dictionary, while malformed text or a top level that is not an object is a
    // failure.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"", true},
        {"  null ", true},
        {"[1,2]", false},
        {"\"text\"", false},
        {"{\"a\":", false},
        {"{\"a\":01}", false},
        {"{\"a\":1.}", false},
        {"{} trailing", false},
        {"{'a':1}", false},
        {"{\"a\":\"\\x\"}", false},
        {"{\"a\":\"\\ud800\"}", false},
        {"{\"a\":tru}", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a parser that never wrote the flag would
        // fail.
        bool ok = !c.ok;
        std::string error;
        EXPECT_EQ(pf::BridgeJson::parseReply(c.text, &ok, &error), nullptr) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
    }
    // 300 arrays opened and never closed must end in an ordinary failure. No error string is
    // passed here, so that argument has to stay optional.
    std::string deep(300, '[');
    bool ok = true;
    EXPECT_EQ(pf::BridgeJson::parseReply("{\"a\":" + deep, &ok), nullptr);
    EXPECT_FALSE(ok);
}

TEST(BridgeJson, TextObjectsReadAsTheDictionaryPathWritesThem)
{
    // Keys and values the encoder escapes or passes through untouched.
    const char* const texts[] = {"plain",
                                 "",
                                 "quote \" and backslash \\",
                                 "slash / stays",
                                 "controls \b\f\n\r\t and \x01\x1f",
                                 "delete \x7f",
                                 "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xb6",
                                 "brick_forest_03"};
    // Pairing every text with every other, 8 by 8, puts each one through the encoder both as a key
    // and as a value.
    for (const char* key : texts) {
        for (const char* value : texts) {
            pf::Dictionary* params = pf::Dictionary::create();
            params->setObject(pf::String::create("log"), "method");
            params->setObject(pf::String::create(value), key);
            const pf::BridgeJson::TextField fields[] = {{"method", "log"}, {key, value}};
            // Old content shows that the writer replaces the string; appending would leave this
            // text in front.
            std::string written = "left from the last message";
            ASSERT_TRUE(pf::BridgeJson::writeTextObject(written, fields, 2)) << key << " / " << value;
            EXPECT_EQ(written, pf::BridgeJson::toJson(params)) << key << " / " << value;
        }
    }

    // A null value is left out; no fields give an empty object.
    std::string written;
    const pf::BridgeJson::TextField withNull[] = {{"method", "key"}, {"key", "suit"}, {"value", nullptr}};
    ASSERT_TRUE(pf::BridgeJson::writeTextObject(written, withNull, 3));
    EXPECT_EQ(written, R"({"method":"key","key":"suit"})");
    ASSERT_TRUE(pf::BridgeJson::writeTextObject(written, nullptr, 0));
    EXPECT_EQ(written, "{}");
}

TEST(BridgeJson, TextThatIsNotUtf8IsLeftToTheDictionaryPath)
{
    // In order: a byte that never occurs in UTF-8, a lead byte without its continuation, a
    // two-byte form of a one-byte character, an encoded surrogate, and U+110000, one past the last
    // code point.
    const char* const broken[] = {"\xff", "cut \xc3", "overlong \xc0\xaf", "surrogate \xed\xa0\x80",
                                  "past the end \xf4\x90\x80\x80"};
    for (const char* text : broken) {
        std::string written;
        const pf::BridgeJson::TextField asValue[] = {{"log", text}};
        // The same text is tried as a key, because checking values alone would let broken bytes
        // through in a name.
        const pf::BridgeJson::TextField asKey[] = {{text, "x"}};
        EXPECT_FALSE(pf::BridgeJson::writeTextObject(written, asValue, 1)) << text;
        EXPECT_FALSE(pf::BridgeJson::writeTextObject(written, asKey, 1)) << text;
    }
}
