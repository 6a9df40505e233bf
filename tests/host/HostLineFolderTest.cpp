/*
 * Checks that long report lines are broken at their separators, stay within the width and lose no
 * text. Most tests call fold() directly and look at the result in two ways: printedLines() gives
 * the rows as they are printed, for the layout, and lines() joins them again, for the content. The
 * last test uses the folder as a stream buffer, where it matters when a line is ended or flushed.
 */
#include "HostLineFolder.h"

#include "HostProcess.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// With two items and ", " after the head "popups seen: " this gives "popups seen: item-0 × 1,
// item-1 × 2", with no separator at the end. The "×" makes a line longer in bytes than in columns.
std::string list(const char* head, int items, const char* separator)
{
    std::string text = head;
    for (int i = 0; i < items; ++i)
        text += (i ? separator : "") + std::string("item-") + std::to_string(i) + " \u00d7 " + std::to_string(i + 1);
    return text;
}

} // namespace

TEST(HostLineFolder, LongLinesFoldUnderTheirValueAndJoinBackToThemselves)
{
    struct Case {
        const char* what;
        std::string line;
        std::size_t indent;
    };
    // The indent is the column where the value starts: "popups seen: " has 13 characters, and the
    // session labels are padded to 16. In the first row that is the column of "330", not the one
    // after the colon. Prose has no label and keeps its own indent of 4.
    const std::vector<Case> cases = {
        {"a session label", list("  java side     330 messages unanswered: ", 40, ", "), 16},
        {"a home label", list("popups seen: ", 30, ", "), 13},
        {"a sequence", list("  music         ", 30, " > "), 16},
        {"prose", "    " + list("x ", 30, " "), 4},
    };
    for (const Case& c : cases) {
        const std::string folded = HostLineFolder::fold(c.line);
        const std::vector<std::string> printed = hosttest::printedLines(folded);
        // Without a real fold the checks below would pass on the untouched line and prove nothing.
        ASSERT_GT(printed.size(), 1u) << c.what;
        for (std::size_t i = 0; i < printed.size(); ++i) {
            EXPECT_LE(HostLineFolder::columns(printed[i]), HostLineFolder::kWidth) << c.what << ": " << printed[i];
            // The first row starts with the label, so only the rows after it are held to the
            // indent.
            if (i > 0) {
                EXPECT_EQ(printed[i].find_first_not_of(' '), c.indent) << c.what << ": " << printed[i];
            }
        }
        // The counts stay on the first line.
        EXPECT_EQ(printed[0].rfind(c.line.substr(0, 20), 0), 0u) << c.what;
        const std::vector<std::string> joined = hosttest::lines(folded);
        ASSERT_EQ(joined.size(), 1u) << c.what;
        EXPECT_EQ(joined[0], c.line) << c.what;
    }
}

TEST(HostLineFolder, FoldsAtSeparatorsNotInsideAnItem)
{
    const std::vector<std::string> printed =
        hosttest::printedLines(HostLineFolder::fold(list("screens visited: ", 20, ", ")));
    ASSERT_GT(printed.size(), 1u);
    // The last row is left out, as it ends with an item and not with a comma. The others must end
    // on the comma itself, so the space of the separator does not stay behind at the break.
    for (std::size_t i = 0; i + 1 < printed.size(); ++i)
        EXPECT_EQ(printed[i].back(), ',') << "ends inside an item: " << printed[i];
}

TEST(HostLineFolder, ShortLinesAndUnbreakableWordsStayAsTheyAre)
{
    const std::string shortLine = "  save after    coins 6532, bones 96, best 677 m, plays 11";
    EXPECT_EQ(HostLineFolder::fold(shortLine), shortLine);
    // Exactly the width, counted in characters: "×" is two bytes and one column.
    std::string exact(HostLineFolder::kWidth - 1, 'a');
    exact += "\u00d7";
    EXPECT_EQ(HostLineFolder::fold(exact), exact);
    // There is no separator to break at, so the word comes back whole instead of being cut.
    const std::string word(150, 'w');
    EXPECT_EQ(HostLineFolder::fold(word), word);
}

TEST(HostLineFolder, AsAStreamItFoldsWholeLinesAndPassesLiveRedrawsThrough)
{
    // Declared outside the block because the folder writes into its buffer up to its own
    // destruction. The block's end destroys the stream first and the folder after it.
    std::ostringstream target;
    {
        HostLineFolder folder(target.rdbuf());
        std::ostream out(&folder);
        const std::string longLine = list("popups seen: ", 30, ", ");
        out << "\r  10 m | live" << std::flush;
        EXPECT_EQ(target.str(), "\r  10 m | live") << "a redraw goes out on flush";
        // One write ends the live line and starts a plain one. The first 50 bytes of the plain
        // line are held back in spite of the flush, since its folds can only be settled once the
        // whole line is there.
        out << "\r  20 m | live\x1b[K\n" << longLine.substr(0, 50) << std::flush;
        EXPECT_EQ(target.str().find("popups"), std::string::npos) << "a plain line waits for its end";
        out << longLine.substr(50) << '\n';
        // The line came in two writes around a flush, and joining its rows must still give it back
        // without a gap or a repeat.
        EXPECT_EQ(hosttest::lines(target.str()).back(), longLine);
        out << "last line without a newline";
    }
    // The text had no newline to send it on, so it comes out when the folder is destroyed. That is
    // why this check stands after the block.
    EXPECT_NE(target.str().find("last line without a newline"), std::string::npos);
}
