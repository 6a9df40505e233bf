// The shops' small-buffer formatting against the framework's: the same text
// for short results, for results just past the stack buffer and for one past
// the framework's cut; the checked integer format takes the same paths.

#include "Scenes/ShopScene/ShopUi.h"

#include "KZFormat.h"
#include "TranslatedFormat.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShopUiFormat, MatchesTheFrameworksFormattingShortAndLong)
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
    for (const Case& c : cases) {
        const std::string expected = kz::createWithFormat(c.text.c_str(), c.value);
        EXPECT_EQ(shopui::format(c.text.c_str(), c.value), expected) << c.name;
        EXPECT_EQ(TranslatedFormat::withInt(c.text, c.value), expected) << c.name;
    }
    EXPECT_EQ(shopui::format("%s-%d.png", "uber", 2), "uber-2.png");
    EXPECT_EQ(shopui::format(std::string(102398, 'e').append("%d").c_str(), 99).size(), 102399u);
}
