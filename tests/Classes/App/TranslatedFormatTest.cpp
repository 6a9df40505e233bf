// The checked integer format against the framework's formatting: the same
// text for short results, for results just past the framework's stack
// buffer and for one past its cut.

#include "App/TranslatedFormat.h"

#include "KZFormat.h"

#include <gtest/gtest.h>

#include <string>

TEST(TranslatedFormat, WithIntMatchesTheFrameworksFormattingShortAndLong)
{
    struct Case {
        const char* name;
        std::string text;
        int value;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"price", " %d", 1234567},
        {"frame name", "mushroom1-%d.png", 4},
        {"fills the buffer but one", std::string(252, 'a') + "%d", 7}, // 253 characters
        {"one past the buffer", std::string(254, 'b') + "%d", 42},     // 256
        {"long", std::string(5000, 'c') + "%d", -3},
        {"past the framework's cut", std::string(102398, 'd') + "%d", 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslatedFormat::withInt(c.text, c.value), kz::createWithFormat(c.text.c_str(), c.value)) << c.name;
}
