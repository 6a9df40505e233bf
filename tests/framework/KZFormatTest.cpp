/*
 * Checks the text helpers, above all at the lengths where they cut or change buffers, and reads
 * log output back from the capture, which is cleared before each use.
 */
#include "KZFormat.h"

#include "pf/base/Log.h"

#include <android/log.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KZFormat, CreateWithFormatCutsAt102399Characters)
{
    const std::string big(200000, 'x');
    const std::string result = kz::createWithFormat("%s", big.c_str());
    EXPECT_EQ(result.size(), 102399u);
    EXPECT_EQ(kz::createWithFormat(" %d|%s|%.2f", 1234, "a", 0.5), " 1234|a|0.50");
    EXPECT_EQ(kz::createWithFormat("%s", ""), "");
}

TEST(KZFormat, CreateWithFormatGivesTheWholeTextOnBothSidesOfItsStackBuffer)
{
    struct Case {
        const char* name;
        std::size_t prefix; // characters before the number
        int value;
    };
    const Case cases[] = {
        {"short", 3, 1234567},
        {"fills the stack buffer but one", 252, 7}, // 253 characters
        {"one past the stack buffer", 254, 42},     // 256
        {"long", 5000, -3},
    };
    for (const Case& c : cases) {
        const std::string prefix(c.prefix, 'a');
        // The number comes last in the text, so it is the first thing lost if the result is cut
        // short.
        EXPECT_EQ(kz::createWithFormat((prefix + "%d").c_str(), c.value), prefix + std::to_string(c.value)) << c.name;
    }
    EXPECT_EQ(kz::createWithFormat("%s-%d.png", "uber", 2), "uber-2.png");
    // 102398 letters and two digits would make 102400 characters; the limit leaves room for just
    // the first 9.
    EXPECT_EQ(kz::createWithFormat(std::string(102398, 'e').append("%d").c_str(), 99), std::string(102398, 'e') + "9");
}

TEST(KZFormat, LogWritesDebugLinesUnderTheFrameworkTagWithoutReformatting)
{
    pf::LogCapture::clear();
    // A formatted text holding conversions must come out as it is.
    kz::log("loaded %s in %d ms", "%s%n%x", 12);
    const auto lines = pf::LogCapture::androidLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_DEBUG);
    EXPECT_EQ(lines[0].tag, "Framework debug info");
    // Formatted a second time, these conversions would have no arguments, which is undefined
    // behaviour.
    EXPECT_EQ(lines[0].text, "loaded %s%n%x in 12 ms");
}

TEST(KZFormat, LogCutsAt16383Characters)
{
    pf::LogCapture::clear();
    const std::string big(20000, 'y');
    kz::log("%s", big.c_str());
    const auto lines = pf::LogCapture::androidLines();
    // Text over the limit is dropped, not carried on to a second line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.size(), 16383u);
}

TEST(KZFormat, BoolToString)
{
    EXPECT_STREQ(kz::boolToString(true), "true");
    EXPECT_STREQ(kz::boolToString(false), "false");
}

} // namespace
