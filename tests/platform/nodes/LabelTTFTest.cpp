/*
 * Pins down the text label's size arithmetic, which uses fixed metrics instead of the real font:
 * half the font size per code point across, 1.25 times the font size per line down. One test
 * covers creation, the other checks that each setter updates the size at once.
 */
#include "pf/nodes/LabelTTF.h"

#include <gtest/gtest.h>

using pf::LabelTTF;
using pf::Size;

TEST(LabelTTF, ContentSizeFollowsTheFixedMetrics)
{
    const struct {
        const char* text;
        float fontSize;
        Size dimensions;
        // "ab\nabcd" at 10 is 4 x 5 = 20 wide and 2 x 12.5 = 25 high. A trailing newline opens
        // another line, and a nonzero dimension replaces the measured one on its own axis only.
        Size expected;
    } cases[] = {
        {"abc", 10, Size(), Size(15, 12.5f)},
        {"ab\nabcd", 10, Size(), Size(20, 25)},
        // Code points, not bytes: "héllo" is six bytes.
        {"h\xC3\xA9llo", 20, Size(), Size(50, 25)},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", 8, Size(), Size(8, 10)},
        {"a\n", 10, Size(), Size(5, 25)},
        {"", 14, Size(), Size(0, 0)},
        {"abc", 10, Size(100, 40), Size(100, 40)},
        {"abc", 10, Size(100, 0), Size(100, 12.5f)},
        {"", 10, Size(30, 20), Size(30, 20)},
    };
    for (const auto& c : cases) {
        LabelTTF* label = LabelTTF::create(c.text, "Arial", c.fontSize, c.dimensions, pf::kTextAlignmentCenter);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.expected) << '"' << c.text << "\" at " << c.fontSize;
    }
}

TEST(LabelTTF, SettersKeepTheSizeCurrent)
{
    LabelTTF* label = LabelTTF::create("12", "data/fonts/KomikaAxisUniversal.ttf", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), pf::Point(0.5f, 0.5f));
    EXPECT_EQ(label->getContentSize(), Size(20, 25));

    label->setString("1234");
    EXPECT_EQ(label->getContentSize(), Size(40, 25));
    label->setFontSize(10);
    EXPECT_EQ(label->getContentSize(), Size(20, 12.5f));
    // Zero width keeps the measured 4 x 5 = 20, while the height is now fixed at 50.
    label->setDimensions(Size(0, 50));
    EXPECT_EQ(label->getContentSize(), Size(20, 50));

    label->enableShadow(Size(0, 2), 255, 0, true);
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowOffset(), Size(0, 2));
    EXPECT_EQ(label->getShadowOpacity(), 255.0f);
    EXPECT_EQ(label->getFontName(), "data/fonts/KomikaAxisUniversal.ttf");
}
