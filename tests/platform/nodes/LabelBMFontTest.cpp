/*
 * Checks the size of bitmap-font labels against small font files, in which each character has a
 * fixed advance and each line a fixed height. It also covers the conversion to points, the null
 * result for unusable files and the reuse of a font already loaded.
 */
#include "pf/nodes/LabelBMFont.h"

#include "NodesTestFixture.h"
#include "support/TempDir.h"
#include "pf/base/Log.h"

#include <filesystem>
#include <fstream>

using pf::LabelBMFont;
using pf::Size;

using LabelBMFontTest = NodesTest;

TEST_F(LabelBMFontTest, MetricsComeFromTheFontFile)
{
    // digits.fnt: lineHeight 24; advances '0' 11, '1' 7, ' ' 5, 'é' 9.
    const struct {
        const char* text;
        // Width is that of the widest line, height 24 per line: "0\n11 " has lines of 11 and 7 + 7
        // + 5 = 19, giving 19 x 48. The trailing space counts.
        Size expected;
    } cases[] = {
        {"010", Size(29, 24)},
        {"0\n11 ", Size(19, 48)},
        {"\xC3\xA9", Size(9, 24)},
        // Characters the font lacks take no room.
        {"0x", Size(11, 24)},
        {"", Size(0, 0)},
    };
    for (const auto& c : cases) {
        LabelBMFont* label = LabelBMFont::create(c.text, "digits.fnt");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.expected) << '"' << c.text << '"';
    }

    // The 100 given for the width doesn't widen the content: two '1's still measure 14.
    LabelBMFont* label = LabelBMFont::create("1", "digits.fnt", 100, pf::kTextAlignmentCenter);
    label->setString("11");
    EXPECT_EQ(label->getContentSize(), Size(14, 24));
    EXPECT_EQ(label->getLineHeight(), 24.0f);
}

TEST_F(LabelBMFontTest, MetricsAreInPoints)
{
    pf::Director::shared()->setContentScaleFactor(2.0f);
    LabelBMFont* label = LabelBMFont::create("01", "digits.fnt");
    ASSERT_NE(label, nullptr);
    // In pixels the text is 11 + 7 = 18 by 24; the scale factor of 2 halves both.
    EXPECT_EQ(label->getContentSize(), Size(9, 12));
}

TEST_F(LabelBMFontTest, UnusableFontFilesGiveNull)
{
    EXPECT_EQ(LabelBMFont::create("1", "coincounter.fnt"), nullptr);
    EXPECT_TRUE(pf::LogCapture::engineContains("coincounter.fnt"));
    EXPECT_EQ(LabelBMFont::create("1", "nolineheight.fnt"), nullptr);
    EXPECT_TRUE(pf::LogCapture::engineContains("lineHeight"));
}

TEST_F(LabelBMFontTest, FontFileIsReadOnceForAllItsLabels)
{
    bimtest::TempDir dir;
    const std::string font = dir.file("score.fnt");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // label reads it.
    std::ofstream(font) << "common lineHeight=10\nchar id=49 xadvance=4\n";
    LabelBMFont* first = LabelBMFont::create("1", font);
    ASSERT_NE(first, nullptr);

    // With the file gone, a second label can only succeed from the font kept in memory.
    std::filesystem::remove(font);
    LabelBMFont* second = LabelBMFont::create("11", font);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getContentSize(), Size(8, 10));
    EXPECT_EQ(LabelBMFont::create("1", dir.file("other.fnt")), nullptr);
}
