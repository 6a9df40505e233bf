/*
 * Checks how csvpp::CSV turns text into rows, mostly through tables that pair an input with the
 * complete expected result. The central rule is that fields are dealt out to the header's columns
 * by count, so a line end separates fields but doesn't by itself start a row. Further tests cover
 * carriage returns, broken quoting, reading from disk and the split function's flags.
 */
#include "CSV.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<csvpp::Row>;

Rows readBuffer(const char* text)
{
    csvpp::CSV csv;
    csv.openBuffer(text);
    return csv.read(",");
}

// Stores the text through set rather than openBuffer, so the malformed cases exercise that route
// into the reader.
Rows readRaw(const std::string& text)
{
    csvpp::CSV csv;
    csv.set(text);
    return csv.read(",");
}

// In the short-line case, 1 and 2 fill a and b, and the 3 from the next line completes c. Then 4
// and 5 start another row, whose c is the empty field after the final newline. "header only" and
// "header and newline" differ in the same way: the first gives a row with no keys, the second a
// row where a is empty.
TEST(CSV, RowsFollowTheCountOfFields)
{
    struct Case {
        const char* name;
        const char* buffer;
        Rows rows;
    };
    const Case cases[] = {
        {"final newline adds a row with only the first column",
         "a,b\n1,2\n3,4\n",
         {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}, {{"a", ""}}}},
        {"no final newline", "a,b\n1,2\n3,4", {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}}},
        {"short line completed by the next",
         "a,b,c\n1,2\n3,4,5\n",
         {{{"a", "1"}, {"b", "2"}, {"c", "3"}}, {{"a", "4"}, {"b", "5"}, {"c", ""}}}},
        {"long line starts a row in its middle",
         "a,b\n1,2,3\n4\n",
         {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}, {{"a", ""}}}},
        {"empty line inside counts as one empty field",
         "a,b\n1,2\n\n3,4",
         {{{"a", "1"}, {"b", "2"}}, {{"a", ""}, {"b", "3"}}, {{"a", "4"}}}},
        {"quoted cell keeps its delimiter",
         "a,b,c\n1,\"x,y\",3\n",
         {{{"a", "1"}, {"b", "x,y"}, {"c", "3"}}, {{"a", ""}}}},
        {"quoted cell at the end of its line",
         "a,b\n1,\"x\"\n2,3",
         {{{"a", "1"}, {"b", "x"}}, {{"a", "2"}, {"b", "3"}}}},
        {"doubled quotes are not decoded", "a,b\n\"say \"\"hi\"\"\",2", {{{"a", "say \"\"hi\"\""}, {"b", "2"}}}},
        {"empty names stay", ",b\n1,2", {{{"", "1"}, {"b", "2"}}}},
        {"same name twice keeps the last", "a,a\n1,2", {{{"a", "2"}}}},
        {"empty buffer gives one empty row", "", {{}}},
        {"header only", "a,b", {{}}},
        {"header and newline", "a,b\n", {{{"a", ""}}}},
    };
    // Whole row lists are compared, so an extra or missing trailing row fails as surely as a wrong
    // value.
    for (const Case& c : cases)
        EXPECT_EQ(readBuffer(c.buffer), c.rows) << c.name;
}

// With "\n" line ends, the header's carriage return becomes part of the column name: the key is
// "b\r", and a lookup of "b" finds nothing.
TEST(CSV, CarriageReturnsFollowTheLineEndRules)
{
    // "\r\n" throughout, ending with one: read with "\n" line ends.
    EXPECT_EQ(readBuffer("a,b\r\n1,2\r\n3,4\r\n"),
              (Rows{{{"a", "1"}, {"b\r", "2"}}, {{"a", "3"}, {"b\r", "4\r"}}, {{"a", ""}}}));
    // The last line ends with "\r" only, so the line end is "\r\n".
    EXPECT_EQ(readBuffer("a,b\r\n1,2\r"), (Rows{{{"a", "1"}, {"b", "2\r"}}}));
}

// Malformed quoting ends the read instead of reading the same text again.
TEST(CSV, UnterminatedFieldsSwallowTheRestOnce)
{
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    };
    // An unclosed quote takes in delimiters and newlines up to the end of the text, so
    // "open,2\n3,4\n" becomes a single value. In the second case the same happens to ",x", leaving
    // column b without a key. The unquoted cases check that the last character survives when no
    // newline follows.
    const Case cases[] = {
        {"unclosed quote", "a,b\n1,\"open,2\n3,4\n", {{{"a", "1"}, {"b", "open,2\n3,4\n"}}}},
        {"quote then delimiter opens, never closes", "a,b\n\",x", {{{"a", ",x"}}}},
        {"lone quote", "a\n\"", {{{"a", ""}}}},
        {"set() text without a final newline", "a,b\n1,22", {{{"a", "1"}, {"b", "22"}}}},
        {"single plain field without newline", "a\nxyz", {{{"a", "xyz"}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readRaw(c.text), c.rows) << c.name;
}

TEST(CSV, OpenReadsAFileLineByLine)
{
    bimtest::TempDir dir;
    {
        // The inner scope closes the stream, which flushes the file before the reader opens it.
        std::ofstream out(dir.file("items.csv"), std::ios::binary);
        out << "id,price\nhat,100\nsoap,20\n";
    }
    csvpp::CSV csv(dir.file("items.csv"));
    // The file ends with one newline but the stored text with two. The extra line end is why three
    // rows are expected below for two lines of data.
    EXPECT_EQ(csv.text(), "id,price\nhat,100\nsoap,20\n\n");
    const Rows rows = csv.read(",");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].at("id"), "soap");
    EXPECT_EQ(rows[1].at("price"), "20");
    EXPECT_EQ(csv.read(","), rows); // reading again gives the same rows

    csvpp::CSV missing;
    // Old text is put in first to show that a failed open clears it. The read then gives one empty
    // row, just like an empty buffer.
    missing.set("stale");
    missing.open(dir.file("missing.csv"));
    EXPECT_EQ(missing.text(), "");
    EXPECT_EQ(missing.read(","), (Rows{{}}));

    // A folder opens but cannot be read: no endless loop, nothing read.
    csvpp::CSV folder(dir.path().string());
    EXPECT_EQ(folder.text(), "");
}

// Without the whole flag, each character of the delimiter splits on its own, so "a\r\nb" has an
// empty piece between "\r" and "\n". With it, only the full sequence splits, and the single colon
// in "b:c" stays. Empty text gives one empty piece, or none when empty pieces are skipped.
TEST(CSV, SplitFlags)
{
    using Pieces = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* delimiter;
        bool skipEmpty, whole;
        Pieces pieces;
    };
    const Case cases[] = {
        {"", ",", false, false, {""}},
        {"a,b,", ",", false, false, {"a", "b", ""}},
        {"a,,b", ",", true, false, {"a", "b"}},
        {"a\r\nb", "\r\n", false, false, {"a", "", "b"}},
        {"a\r\nb", "\r\n", false, true, {"a", "b"}},
        {"a::b:c", "::", false, true, {"a", "b:c"}},
        {"abc", "", false, true, {"abc"}},
        {"", ",", true, false, {}},
    };
    // The whole flag is printed too, because two cases share the text "a\r\nb" and differ only in
    // that flag.
    for (const Case& c : cases)
        EXPECT_EQ(csvpp::split(c.text, c.delimiter, c.skipEmpty, c.whole), c.pieces) << c.text << c.whole;
}

} // namespace
