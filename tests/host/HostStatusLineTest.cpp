/*
 * Checks the text the host prints about a run: the status line, the folding of repeated names and
 * the closing summary. formatLine and foldRepeats are called on plain values and compared as
 * strings, so they need no running game. The summary goes through a HostStatusLine object that
 * writes to a string stream, which lets the test look at the whole output.
 */
#include "HostStatusLine.h"

#include "HostRunMonitor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

TEST(HostStatusLine, LineShowsTheRunAtAGlance)
{
    HostStatusLine::Snapshot s;
    s.distance = 1234;
    s.coins = 56;
    s.bones = 7;
    s.sausages = 2;
    s.environment = "forest";
    s.state = "car";
    const std::string line = HostStatusLine::formatLine(s, 41000.0);
    for (const char* part : {"1234 m", "coins   56", "bones   7", "sausages 2", "forest", "car", "41000 ticks/s"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);

    // With the seconds in front, a pipe's line fits 100 columns whatever the state.
    for (const char* state : {"on foot, magnet", "submarine, super, coin doubler"}) {
        s.state = state;
        const std::string full = HostStatusLine::formatLine(s, 999999.0);
        EXPECT_LE(full.size() + HostStatusLine::kPlainLinePrefixColumns, HostStatusLine::kLineColumns) << full;
        // Only the first 14 characters of the state are sure to be shown; "on foot, magnet" has
        // 15.
        EXPECT_NE(full.find(std::string(state).substr(0, 14)), std::string::npos) << full;
    }
    // The snapshot still holds the loop's last state, which is too long for its column, so the
    // mark must stand just before the separator.
    EXPECT_NE(HostStatusLine::formatLine(s, 1.0).find("~ |"), std::string::npos) << "a cut state says so";
}

TEST(HostStatusLine, RepeatsAreFoldedWithTheirCountAndEveryNameKept)
{
    const std::string a = "into the clouds";
    const std::string b = "out of the clouds";
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string folded;
    };
    std::vector<std::string> cycles = {"run start"};
    // Thirteen pairs between two single names make 28 entries, which must fold into three parts.
    for (int i = 0; i < 13; ++i) {
        cycles.push_back(a);
        cycles.push_back(b);
    }
    cycles.push_back("truck catch");
    const Case cases[] = {
        {"none", {}, ""},
        {"no repeat", {"run start", a, b}, "run start, into the clouds, out of the clouds"},
        {"one name repeated", {"x", "x", "x", "y"}, "x \u00d7 3, y"},
        {"a cycle of two", cycles, "run start, (into the clouds, out of the clouds) \u00d7 13, truck catch"},
        {"a cycle broken off", {a, b, a, b, a}, "(into the clouds, out of the clouds) \u00d7 2, into the clouds"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostStatusLine::foldRepeats(c.names, ", "), c.folded) << c.what;
    // The separator given by the caller is used inside the brackets too.
    EXPECT_EQ(HostStatusLine::foldRepeats({"beach", "forest", "beach", "forest"}, " > "), "(beach > forest) \u00d7 2");
}

TEST(HostStatusLine, ALongSummaryLineIsNeverCut)
{
    // Past the old 512-byte buffer the line lost its end and its newline.
    HostRunMonitor monitor;
    std::ostringstream out;
    HostStatusLine status(out, false, true);
    HostStatusLine::Summary summary;
    summary.endReason = std::string(600, 'r') + " end";
    status.summary(summary, monitor);
    const std::string text = out.str();
    EXPECT_NE(text.find(summary.endReason + " (seed 0)\n"), std::string::npos) << text;
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    // The 604-character reason must neither add a line break nor swallow one.
    EXPECT_EQ(lines, 8u) << text;
}
