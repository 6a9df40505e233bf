/*
 * Runs the kz string helpers over tables of inputs and expected results, with one test for each
 * helper. A row pairs an input with the exact text or pieces it must give, so a new edge case only
 * needs a new row. Splitting is checked through three overloads that must agree, and escaping is
 * checked a second time by decoding its output back to the input.
 */
#include "KZStringUtils.h"

#include "pf/base/Array.h"
#include "pf/base/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cast is unchecked, so the array may hold nothing but pf::String objects. The texts are
// copied out so they compare directly with a vector of expected pieces.
std::vector<std::string> texts(const pf::Array* array)
{
    std::vector<std::string> out;
    for (const pf::Ref* object : *array)
        out.push_back(static_cast<const pf::String*>(object)->getString());
    return out;
}

TEST(KZStringUtils, SplitCutsLikeALineReader)
{
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // A separator ends a piece, as a newline ends a line, so one at the very end adds no empty
    // piece: "a,,b," gives "a", "" and "b", and "," gives a single empty piece.
    const Case cases[] = {
        {"", {}},    {"a", {"a"}},     {"a,,b,", {"a", "", "b"}}, {",a", {"", "a"}},
        {",", {""}}, {",,", {"", ""}}, {"a,b", {"a", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kz::split(c.text, ','), c.pieces) << '"' << c.text << '"';
        EXPECT_EQ(texts(kz::stringSplit(c.text, ',')), c.pieces) << '"' << c.text << '"';
        pf::String boxed(c.text);
        EXPECT_EQ(texts(kz::stringSplit(&boxed, ',')), c.pieces) << '"' << c.text << '"';
    }
    // The cast selects the pointer overload. Null gives an empty array, not a null one, so callers
    // can loop over the result.
    EXPECT_TRUE(kz::stringSplit(static_cast<const pf::String*>(nullptr), ',')->empty());
}

TEST(KZStringUtils, StringSubStopsAtTheEndOfTheText)
{
    struct Case {
        unsigned int start;
        unsigned int length;
        const char* expected;
    };
    // The length is clipped to what is left: start 2 with length 100 gives "llo". A start beyond
    // the end, such as 6 in a text of 5, gives "" where std::string::substr would throw.
    const Case cases[] = {{0, 3, "hel"}, {2, 100, "llo"}, {5, 2, ""}, {1, 0, ""}, {6, 1, ""}};
    pf::String text("hello");
    for (const Case& c : cases)
        EXPECT_EQ(kz::stringSub(&text, c.start, c.length)->getString(), c.expected) << c.start << "+" << c.length;
}

TEST(KZStringUtils, ReplaceRestartsFromTheStartAndAlwaysEnds)
{
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {"aabb", "ab", "", 0, ""}, // the removal forms a new "ab", removed too
        {"aabb", "ab", "", 1, "ab"},
        {"aabb", "ab", "", -3, ""}, // a count of 0 or below means all
        {"Won %d coins, %d left", "%d", "", 1, "Won  coins, %d left"},
        {"abc", "", "x", 0, "abc"},     // an empty pattern changes nothing
        {"aba", "a", "aa", 0, "aabaa"}, // the replacement holds the pattern: skip what was inserted
        {"xax", "a", "bab", 0, "xbabx"},
        {"aaa", "a", "aa", 2, "aaaaa"}, // limited: searching from the start again
        {"no match", "z", "y", 0, "no match"},
        {"", "a", "b", 0, ""},
        {"aaaa", "aa", "b", 0, "bb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kz::replace(c.text, c.pattern, c.replacement, c.count), c.expected)
            << c.text << " / " << c.pattern << " / " << c.replacement << " / " << c.count;
}

TEST(KZStringUtils, UrlDecodeNeverReadsPastTheEnd)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // An escape needs two hex digits; otherwise its characters stay as they are. After a failed
    // escape the scan does not retry at the next character, so "%%41" comes back whole and not as
    // "%A". The expected text holding a zero byte needs an explicit length, because construction
    // from a plain literal stops there.
    const Case cases[] = {
        {"a%20b+c", "a b+c"},
        {"%41%4a%4A", "AJJ"},
        {"%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"},
        {"100%", "100%"},
        {"100%4", "100%4"},
        {"%", "%"},
        {"%zz-", "%zz-"},
        {"%4g", "%4g"},
        {"%%41", "%%41"},
        {std::string("a%00b", 5), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kz::urlDecode(c.text), c.expected) << c.text;
}

TEST(KZStringUtils, EscapeValueUsesUrlEscaping)
{
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"Az09-._~", "Az09-._~"},
        {"\xC3\xA9+/", "%C3%A9%2B%2F"},
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // escapeValue rewrites its argument in place, so it works on a copy and c.text stays
        // intact for the round trip.
        std::string text = c.text;
        kz::escapeValue(text);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(kz::urlDecode(text), c.text);
    }
}

TEST(KZStringUtils, AddSeparatorGroupsTheFirstRunOfDigits)
{
    struct Case {
        const char* text;
        char separator;
        int group;
        const char* expected;
    };
    // Groups are counted from the right end of the first digit run: "-12345" in twos becomes
    // "-1.23.45", and in "x1234y5678" the second run is left alone. A group size of 0 changes
    // nothing.
    const Case cases[] = {
        {" 1234", ' ', 3, " 1 234"},        {" 100", ' ', 3, " 100"},
        {" 1234567", ' ', 3, " 1 234 567"}, {"123456", ' ', 3, "123 456"},
        {"letters", ' ', 3, "letters"},     {"x1234y5678", ',', 3, "x1,234y5678"},
        {"-12345", '.', 2, "-1.23.45"},     {"123", '.', 1, "1.2.3"},
        {"1234", ' ', 0, "1234"},           {"", ' ', 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kz::addSeparatorToNumber(c.text, c.separator, c.group), c.expected) << c.text;
}

} // namespace
