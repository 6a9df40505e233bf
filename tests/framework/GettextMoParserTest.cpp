#include "GettextMoParser.h"

#include "pf/base/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string fixture(const std::string& order, const std::string& relative)
{
    return bimtest::binaryDir() + "/tests/framework/fixtures/" + order + "/" + relative;
}

std::vector<unsigned char> readBytes(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
    // vector, which the size check in the damage test catches.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string lookup(GettextMoParser& parser, const char* key)
{
    const MessageString* found = parser.getTranslation(key, static_cast<int>(std::strlen(key)));
    // The text is copied by its stated length, not up to the first zero, so a plural entry keeps
    // all its forms: APPLE comes back as 5 + 1 + 6 = 12 bytes.
    return found ? std::string(found->text, static_cast<std::size_t>(found->length)) : std::string("<none>");
}

// Catalogues in the host's byte order and in the other one give the same
// answers, whatever the order of lookups.
class MoByteOrder : public testing::TestWithParam<const char*> {};

TEST_P(MoByteOrder, TranslatesHitsMissesPrefixesAndPlurals)
{
    GettextMoParser parser;
    ASSERT_TRUE(parser.parseFile(fixture(GetParam(), "fr_FR/test.mo")));
    ASSERT_TRUE(parser.ready());

    struct Case {
        const char* key;
        std::string expected;
    };
    // HELL is a prefix of a real key, and HELLO_ lies between two of them, so a comparison that
    // stopped at the shorter string would give a false hit. The COINS_WON text is split because a
    // hex escape swallows every hex digit after it: \xA8 followed by the c of "ces" would be read
    // as one longer number.
    const Case cases[] = {
        {"HELLO_WORLD", "Bonjour le monde"},
        {"HELLO", "Bonjour"},
        {"HELL", "<none>"},
        {"HELLO_", "<none>"},
        {"COINS_WON", "%d pi\xC3\xA8"
                      "ces gagn\xC3\xA9"
                      "es"},
        // A plural entry: both forms with the zero between them; the text reads as the first.
        {"APPLE", std::string("pomme\0pommes", 12)},
        {"APPLES", "<none>"},
        {"UNTRANSLATED_IN_PO", "<none>"},
    };
    // The second pass asks for the same keys again, so hits and misses must not change once the
    // parser has been used.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases)
            EXPECT_EQ(lookup(parser, c.key), c.expected) << c.key << " pass " << pass;
    }
    EXPECT_STREQ(parser.getTranslation("APPLE", 5)->text, "pomme");
    EXPECT_STREQ(parser.charset(), "utf-8");
}

INSTANTIATE_TEST_SUITE_P(GettextMoParser, MoByteOrder, testing::Values("trads", "trads_swapped"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(GettextMoParser, SecondLookupIsAnsweredFromTheCache)
{
    GettextMoParser parser;
    ASSERT_TRUE(parser.parseFile(fixture("trads_swapped", "fr_FR/test.mo")));
    const MessageString* first = parser.getTranslation("HELLO", 5);
    ASSERT_NE(first, nullptr);
    // Compares the pointers, not the texts: the second lookup must return the very same object.
    EXPECT_EQ(parser.getTranslation("HELLO", 5), first);
    EXPECT_EQ(parser.getTranslation("MISSING", 7), nullptr);
    EXPECT_EQ(parser.getTranslation("MISSING", 7), nullptr);
    // The key is compared over its given length only.
    EXPECT_EQ(parser.getTranslation("HELLO_WORLD", 5), first);
    EXPECT_EQ(parser.getTranslation("", 0), nullptr);
    // A negative length is answered with null, even for a key that was found above.
    EXPECT_EQ(parser.getTranslation("HELLO", -1), nullptr);
}

TEST(GettextMoParser, CharsetComesFromTheHeader)
{
    GettextMoParser parser;
    EXPECT_EQ(parser.charset(), nullptr);
    ASSERT_TRUE(parser.parseFile(fixture("trads", "de/test.mo")));
    EXPECT_STREQ(parser.charset(), "iso-8859-1");
    EXPECT_STREQ(parser.charset(), "iso-8859-1");
    // Clearing brings the parser back to its state before any file: not ready, with no charset and
    // no translations.
    parser.clearData();
    EXPECT_FALSE(parser.ready());
    EXPECT_EQ(parser.charset(), nullptr);
    EXPECT_EQ(parser.getTranslation("HELLO", 5), nullptr);
}

TEST(GettextMoParser, SwapReversesWordsOnlyForTheOtherByteOrder)
{
    GettextMoParser native;
    ASSERT_TRUE(native.parseFile(fixture("trads", "de/test.mo")));
    // The result depends on the file loaded before. A catalogue in the host's order leaves words
    // alone, while the swapped one turns bytes 01 02 03 04 into 04 03 02 01.
    EXPECT_EQ(native.swap_(0x01020304u), 0x01020304u);
    GettextMoParser swapped;
    ASSERT_TRUE(swapped.parseFile(fixture("trads_swapped", "de/test.mo")));
    EXPECT_EQ(swapped.swap_(0x01020304u), 0x04030201u);
}

// Word helpers over a real catalogue, in the host's byte order.
std::uint32_t word(const std::vector<unsigned char>& bytes, std::size_t at)
{
    std::uint32_t value;
    // Copying avoids reading through a misaligned pointer. Nothing is checked here, so the caller
    // must keep at + 4 within the vector.
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void setWord(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(GettextMoParser, DamagedCataloguesNeverReadPastTheirEnd)
{
    const std::vector<unsigned char> good = readBytes(fixture("trads", "fr_FR/test.mo"));
    // A .mo header is seven 32-bit words, 28 bytes; the reads below rely on it being there.
    ASSERT_GE(good.size(), 28u);
    // Byte 8 of the header holds the number of strings, 12 the offset of the key table and 16 that
    // of the translation table.
    const std::uint32_t count = word(good, 8);
    const std::uint32_t keys = word(good, 12);
    const std::uint32_t translations = word(good, 16);
    // Keys are sorted by msgfmt: entry 0 is the header, then APPLE, COINS_WON, HELLO, HELLO_WORLD.
    const std::size_t helloKey = keys + 3 * 8;
    // A table entry takes eight bytes, a length word and then an offset word, so entry 3 starts 24
    // bytes into its table and its offset is 4 bytes further on.
    const std::size_t helloTranslation = translations + 3 * 8;

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool parses;
        std::string hello; // HELLO afterwards
        std::string helloWorld;
    };
    // Every change is made to a fresh copy, so the damage in one row can't leak into another.
    auto damaged = [&](auto change) {
        std::vector<unsigned char> bytes = good;
        change(bytes);
        return bytes;
    };
    const std::uint32_t size = static_cast<std::uint32_t>(good.size());
    // Two rows aim at 32-bit overflow: a table at 0xFFFFFFF8 wraps round to a small end offset,
    // and 0x20000000 entries of eight bytes make exactly 2^32, which is 0 in 32 bits. Damage to
    // the header or tables fails the parse; damage to a single entry loses only that entry.
    const Case cases[] = {
        {"intact", good, true, "Bonjour", "Bonjour le monde"},
        {"shorter than a header", std::vector<unsigned char>(good.begin(), good.begin() + 27), false, "", ""},
        // Tables and keys whole, every translation cut off.
        {"cut before its translations",
         std::vector<unsigned char>(good.begin(), good.begin() + word(good, translations + 4)), true, "<none>",
         "<none>"},
        {"wrong magic", damaged([](auto& b) { b[0] ^= 0xFF; }), false, "", ""},
        {"key table past the end", damaged([&](auto& b) { setWord(b, 12, size - 8); }), false, "", ""},
        {"translation table offset wraps", damaged([&](auto& b) { setWord(b, 16, 0xFFFFFFF8u); }), false, "", ""},
        {"huge string count", damaged([&](auto& b) { setWord(b, 8, 0x20000000u); }), false, "", ""},
        {"key offset past the end", damaged([&](auto& b) { setWord(b, helloKey + 4, size + 100); }), true, "<none>",
         "Bonjour le monde"},
        {"key length past the end", damaged([&](auto& b) { setWord(b, helloKey, 0xFFFFFFF0u); }), true, "<none>",
         "Bonjour le monde"},
        {"translation past the end", damaged([&](auto& b) { setWord(b, helloTranslation, size); }), true, "<none>",
         "Bonjour le monde"},
    };
    // HELLO and HELLO_WORLD are entries 3 and 4, so at least five are needed.
    ASSERT_GE(count, 5u);
    for (const Case& c : cases) {
        pf::LogCapture::clear();
        GettextMoParser parser;
        EXPECT_EQ(parser.parse(c.bytes), c.parses) << c.name;
        EXPECT_EQ(parser.ready(), c.parses) << c.name;
        if (c.parses) {
            EXPECT_EQ(lookup(parser, "HELLO"), c.hello) << c.name;
            EXPECT_EQ(lookup(parser, "HELLO_WORLD"), c.helloWorld) << c.name;
        } else {
            EXPECT_EQ(lookup(parser, "HELLO"), "<none>") << c.name;
        }
        const bool intact = std::string(c.name) == "intact";
        // Works both ways: the intact catalogue must log nothing, and each damaged one must log
        // something. The capture is cleared for each row, so earlier lines don't count.
        EXPECT_EQ(pf::LogCapture::androidLines().empty(), intact) << c.name;
    }
}

TEST(GettextMoParser, UnreadableFileLeavesItNotReady)
{
    GettextMoParser parser;
    // A good file is loaded first, so that the failed one must also drop what was there.
    ASSERT_TRUE(parser.parseFile(fixture("trads", "de/test.mo")));
    EXPECT_FALSE(parser.parseFile(fixture("trads", "nowhere/test.mo")));
    EXPECT_FALSE(parser.ready());
}

} // namespace
