// Whole sessions of the host binary, each a fresh process as on the phone,
// on a temporary writable folder.
#include "HostLineFolder.h"
#include "HostProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>

namespace {

using hosttest::line;
using hosttest::lines;
using hosttest::readAll;
using hosttest::runSession;
using hosttest::Session;

// The phase lines, in order, each once.
std::vector<std::string> phases(const std::string& out)
{
    // Whole lines are compared, so other loading percentages drop out. A phase printed twice is
    // listed twice, so comparing this list with an expected one checks order and count together.
    std::vector<std::string> found;
    for (const std::string& line : lines(out)) {
        for (const char* name : {"boot", "loading 100%", "trailer", "home", "results"})
            if (line == name) found.push_back(line);
    }
    return found;
}

// What two sessions with the same seed must print alike: all but the
// lines that measure real time.
std::string deterministicPart(const std::string& out)
{
    std::string kept;
    for (const std::string& line : lines(out)) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test. These lines are dropped whole.
        if (line.rfind("  ticks", 0) == 0 || line.rfind("loaded data_01", 0) == 0) continue;
        // A status line ends with the simulation speed, which is the machine's.
        const std::string speed = " ticks/s";
        // The cut falls at the last separator, so only the speed goes: "3 s | 120 m | 41000
        // ticks/s" is kept as "3 s | 120 m", and the rest still has to agree between the sessions.
        const std::size_t bar = line.rfind(" | ");
        // The size must be checked before the subtraction. For a line shorter than the suffix the
        // unsigned difference would wrap round and compare would throw.
        if (bar != std::string::npos && line.size() > speed.size() &&
            line.compare(line.size() - speed.size(), speed.size(), speed) == 0) {
            kept += line.substr(0, bar) + "\n";
            continue;
        }
        kept += line + "\n";
    }
    return kept;
}

// Arguments for a short session of one run with a 3-second limit. Each call returns a fresh
// vector, so a test can append its own options.
std::vector<std::string> seeded(const bimtest::TempDir& folder, long seed)
{
    return hosttest::seededRuns(folder.path().string(), seed, 3, 1);
}

} // namespace

TEST(HostSession, FirstLaunchShowsTheTrailerAndTheNextOneOnTheSameFolderSkipsIt)
{
    // A save from before the trailer flag: the trailer has not been seen.
    bimtest::TempDir folder;
    std::vector<std::string> firstLaunch = seeded(folder, 3);
    firstLaunch.push_back("--save");
    firstLaunch.push_back("tutorial-done");
    const Session first = runSession(firstLaunch);
    ASSERT_EQ(first.exit, 0) << first.out << first.err;
    const std::vector<std::string> firstPhases = phases(first.out);
    EXPECT_EQ(firstPhases, (std::vector<std::string>{"boot", "loading 100%", "trailer", "home", "results"}))
        << first.out;
    // The second half of the test depends on this file being there, since the second session is
    // expected to read the trailer flag from it.
    EXPECT_NE(readAll(folder.file("BimHopHopSave")), "") << "the session left its save in the writable folder";

    // The folder holds a save now: no sample save is written over it.
    const Session second = runSession(seeded(folder, 3));
    ASSERT_EQ(second.exit, 0) << second.out << second.err;
    EXPECT_EQ(phases(second.out), (std::vector<std::string>{"boot", "loading 100%", "home", "results"}))
        << "the save remembers the trailer was seen:\n"
        << second.out;
}

// The line of the summary that starts with this label, without the label.
std::string summaryLine(const std::string& out, const std::string& label)
{
    std::string found;
    // Labels are indented by two blanks, so 2 + label.size() is the first column after the label,
    // and the padding from there on is skipped. For "save after" the search starts at column 12.
    // If several lines match, the last one wins; if none does, the result is empty.
    for (const std::string& line : lines(out))
        if (line.rfind("  " + label, 0) == 0) found = line.substr(line.find_first_not_of(' ', 2 + label.size()));
    return found;
}

TEST(HostSession, TheSampleSaveGoesOnlyIntoAFolderWithoutASaveAndTheNextSessionGoesOnFromTheLast)
{
    bimtest::TempDir folder;
    const Session first = runSession(seeded(folder, 3));
    ASSERT_EQ(first.exit, 0) << first.err;
    EXPECT_NE(summaryLine(first.out, "save before").find("coins 1850, bones 6, best 640 m, plays 9"), std::string::npos)
        << "the returning player's totals:\n"
        << first.out;
    // These totals serve twice: they show that the run was counted (plays 9 became 10), and they
    // are what the second session must start from.
    const std::string after = summaryLine(first.out, "save after");
    EXPECT_NE(after.find("plays 10"), std::string::npos) << "the settlement counted the run:\n" << first.out;

    // Another sample asked for: the folder's own save stays.
    std::vector<std::string> again = seeded(folder, 4);
    // If this sample were written over the folder's save, the totals in "save before" would no
    // longer be those the first session left.
    again.push_back("--save");
    again.push_back("tutorial-done");
    const Session second = runSession(again);
    ASSERT_EQ(second.exit, 0) << second.err;
    EXPECT_EQ(summaryLine(second.out, "save before"), after) << second.out;
}

int playsOf(const std::string& totals)
{
    // "plays " is six characters long and stoi stops at the first character that is not a digit,
    // so text after the count does no harm. Totals without a count give -1, which is below any
    // real one.
    const std::size_t at = totals.find("plays ");
    return at == std::string::npos ? -1 : std::stoi(totals.substr(at + 6));
}

TEST(HostSession, AKillAtAnyMomentLeavesASaveTheNextSessionBootsOn)
{
    struct Case {
        const char* option;
        const char* at;
        const char* moment;
    };
    const Case cases[] = {
        {"--kill-at-save", "1", "the first save write of the boot"},
        {"--kill-at-save", "6", "a save write after the run's settlement"},
        {"--kill-at-frame", "400", "during the run"},
        {"--kill-at-frame", "150", "during the boot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        bimtest::TempDir folder;
        // Each case takes three sessions on one folder: a whole one that sets the count to keep,
        // one that is killed, and one that must boot on what is left.
        const Session before = runSession(seeded(folder, 5));
        ASSERT_EQ(before.exit, 0) << before.err;
        const int plays = playsOf(summaryLine(before.out, "save after"));

        std::vector<std::string> killed = seeded(folder, 5);
        killed.push_back(c.option);
        killed.push_back(c.at);
        // A process ended by a signal is reported as 128 plus its number, here 128 + 9 = 137. A
        // session that finished before the kill point would exit with another status, and the case
        // would have proved nothing.
        EXPECT_EQ(runSession(killed).exit, 128 + SIGKILL) << "the kill came";

        const Session after = runSession(seeded(folder, 5));
        ASSERT_EQ(after.exit, 0) << after.out << after.err;
        // At least, not equal: a session killed after its settlement may already have saved one
        // more play than the whole session before it.
        EXPECT_GE(playsOf(summaryLine(after.out, "save before")), plays)
            << "everything saved before the kill is there:\n"
            << after.out;
    }
}

// The lines that follow the summary line with this label, indented under it.
TEST(HostSession, EveryFailedSaveWriteIsReportedAndASessionWhoseLastSaveMissedTheDiskFails)
{
    struct Case {
        const char* failing;
        bool lastSaveOnDisk;
    };
    // The session writes a dozen saves; from the 6th on, none reaches the disk.
    const Case cases[] = {{"3-4", true}, {"6-1000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        bimtest::TempDir folder;
        std::vector<std::string> args = seeded(folder, 5);
        args.push_back("--fail-save-at");
        args.push_back(c.failing);
        const Session session = runSession(args);
        // The status depends on the last save alone. Failures that a later write made good are
        // still reported below, but the session exits with 0.
        EXPECT_EQ(session.exit, c.lastSaveOnDisk ? 0 : 1) << session.err;

        int failedSaves = 0;
        for (const std::string& line : lines(session.err)) {
            if (line.rfind("bimhost: a write failed at frame ", 0) != 0) continue;
            EXPECT_NE(line.find("No space left on device"), std::string::npos) << line;
            // Failed writes of other files may be reported in the same form, so only the lines
            // that name the save file are counted.
            if (line.find(folder.file("BimHopHopSave") + ":") != std::string::npos) ++failedSaves;
        }
        // Only a lower bound here; the exact number is compared with the one in the summary
        // further down.
        EXPECT_GE(failedSaves, c.lastSaveOnDisk ? 1 : 2) << session.err;
        // Both sides are booleans, so the message must be there when the last save missed the disk
        // and must be absent when it did not.
        EXPECT_EQ(session.err.find("the save on disk is not the last one the game made") != std::string::npos,
                  !c.lastSaveOnDisk)
            << session.err;

        // "save after" goes on with the failures and what is on disk.
        const std::string saveAfter = summaryLine(session.out, "save after");
        const std::size_t failures = saveAfter.find("; last failed write at frame ");
        // The positions found here are used to slice the line, so the test stops if a part is
        // missing instead of calling substr with npos.
        ASSERT_NE(failures, std::string::npos) << saveAfter;
        EXPECT_NE(saveAfter.find(", " + std::to_string(failedSaves) + " of ", failures), std::string::npos)
            << saveAfter;
        const std::size_t disk = saveAfter.find(" writes failed; on disk ", failures);
        ASSERT_NE(disk, std::string::npos) << saveAfter;
        const std::string diskPart = saveAfter.substr(disk + std::string(" writes failed; on disk ").size());
        EXPECT_NE(diskPart.find(c.lastSaveOnDisk ? "(the last save)" : "(an older save)"), std::string::npos)
            << saveAfter;
        for (const std::string& printed : hosttest::printedLines(session.out))
            EXPECT_LE(HostLineFolder::columns(printed), HostLineFolder::kWidth) << printed;

        // What the line says is on disk is what the next session starts from.
        const std::string onDisk = diskPart.substr(0, diskPart.find(" ("));
        if (c.lastSaveOnDisk) {
            // The text before the failures is what the game itself held at the end. It equals the
            // disk only when the last save arrived; in the other case the disk is older, so
            // nothing is compared.
            EXPECT_EQ(onDisk, saveAfter.substr(0, failures));
        }
        // This session has no --fail-save-at, so its writes succeed and its summary must not
        // mention failures.
        const Session next = runSession(seeded(folder, 5));
        ASSERT_EQ(next.exit, 0) << next.err;
        EXPECT_EQ(summaryLine(next.out, "save before"), onDisk) << next.out;
        EXPECT_EQ(summaryLine(next.out, "save after").find("failed"), std::string::npos) << "no write failed this time";
    }
}

TEST(HostSession, TwoRunsGoFromTheResultsThroughTheEventsBackHomeAndPlayAgain)
{
    bimtest::TempDir folder;
    // No --runs is given, so the two runs expected below are the host's default.
    std::vector<std::string> args = {"--seed", "1", "--seconds", "4", "--writable", folder.path().string()};
    const Session session = runSession(args);
    ASSERT_EQ(session.exit, 0) << session.out << session.err;
    std::vector<std::string> screens;
    for (const std::string& line : lines(session.out))
        if (line == "home" || line == "results" || line.rfind("event ", 0) == 0) screens.push_back(line);
    // Four is home and results for each of the two runs; the event lines come on top of that.
    ASSERT_GE(screens.size(), 4u) << session.out;
    EXPECT_EQ(screens.front(), "home");
    EXPECT_EQ(screens.back(), "results");
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "home"), 2) << session.out;
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "results"), 2) << session.out;
    EXPECT_NE(session.out.find("run 1 over after"), std::string::npos);
    EXPECT_NE(session.out.find("run 2 over after"), std::string::npos);
    EXPECT_NE(session.out.find("session over after 2 runs (seed 1)"), std::string::npos) << session.out;
}

// Seeds whose first bricks once held a hole before GO (the second run was
// lost untouched) or whose hero was left stuck at a milestone stop past the
// time limit (the run never ended).
TEST(HostSession, EveryRunOfTheDefaultLengthIsPlayedAndEndsTheGamesWay)
{
    for (long seed : {1L, 9L}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        bimtest::TempDir folder;
        // Neither --seconds nor --runs is given, so the default length and the default two runs
        // are what is tested.
        const Session session =
            runSession({"--seed", std::to_string(seed), "--quiet", "--writable", folder.path().string()});
        ASSERT_EQ(session.exit, 0) << session.out << session.err;
        int runs = 0;
        for (const std::string& line : lines(session.out)) {
            if (line.rfind("  autopilot", 0) != 0) continue;
            ++runs;
            // "  autopilot" is 11 characters long, so the search for the first number starts right
            // after it. A zero there would mean the run went by without being played.
            EXPECT_GT(std::atoi(line.c_str() + line.find_first_not_of(' ', 11)), 0) << line;
        }
        EXPECT_EQ(runs, 2) << session.out;
    }
}

TEST(HostSession, TheAutopilotPausesOnceARunThroughThePauseButtonAndResumes)
{
    bimtest::TempDir folder;
    const Session session = runSession({"--seed", "1", "--seconds", "20", "--runs", "1", "--writable",
                                        folder.path().string(), "--trace", folder.file("trace")});
    ASSERT_EQ(session.exit, 0) << session.err;
    EXPECT_NE(summaryLine(session.out, "autopilot").find("1 pause"), std::string::npos) << session.out;
    // The trace's last word is what the screen shows: a few seconds of the
    // pause menu, then the run again.
    const std::vector<std::string> trace = lines(readAll(folder.file("trace")));
    // The suffix " paused" is seven characters long. The size test keeps the subtraction from
    // wrapping on shorter lines.
    const auto paused = [](const std::string& line) {
        return line.size() > 7 && line.substr(line.size() - 7) == " paused";
    };
    const auto first = std::find_if(trace.begin(), trace.end(), paused);
    ASSERT_NE(first, trace.end());
    // The search starts at the first paused line, so the distance between the two iterators is the
    // length of that one pause in trace lines.
    const auto resumed = std::find_if_not(first, trace.end(), paused);
    // With a line per frame at 60 frames a second, three seconds are 180 lines; 170 to 199 are
    // accepted.
    EXPECT_GE(resumed - first, 170) << "held about three seconds";
    EXPECT_LT(resumed - first, 200);
    EXPECT_NE(resumed, trace.end()) << "the resume item took the run back";
}

TEST(HostSession, SameSeedOnFreshFoldersPlaysTheSameSessionTickForTick)
{
    // Each session needs its own folder: on a shared one the second would start from the save the
    // first left, and the two would differ for that reason.
    bimtest::TempDir a;
    bimtest::TempDir b;
    auto traced = [](const bimtest::TempDir& folder, long seed) {
        std::vector<std::string> args = seeded(folder, seed);
        args.push_back("--trace");
        args.push_back(folder.file("trace"));
        return args;
    };
    const Session one = runSession(traced(a, 7));
    const Session two = runSession(traced(b, 7));
    ASSERT_EQ(one.exit, 0) << one.err;
    ASSERT_EQ(two.exit, 0) << two.err;
    EXPECT_EQ(deterministicPart(one.out), deterministicPart(two.out));
    // This run winds down for longer than 10 s past its 3-s limit.
    EXPECT_NE(one.out.find("\n  20 s "), std::string::npos) << "the status line goes on past the limit";
    const std::string trace = readAll(a.file("trace"));
    // Three seconds at 60 frames are 180 lines, and the run goes on past its limit.
    EXPECT_GT(lines(trace).size(), 180u) << "a line per frame of the run";
    // The traces are compared whole, without deterministicPart, so nothing measured in real time
    // may be written into them.
    EXPECT_EQ(trace, readAll(b.file("trace")));

    // Seed 8 draws the same first bricks as 7, now that the stretch before GO is all level 0.
    bimtest::TempDir c;
    ASSERT_EQ(runSession(traced(c, 9)).exit, 0);
    EXPECT_NE(readAll(c.file("trace")), trace) << "another seed, another run";
}

TEST(HostSession, OptionErrorsGiveTheUsageAndStatusTwo)
{
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {{"--writable"}, "--writable needs a folder"},
        {{"--writable", ""}, "--writable: the folder is empty"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--no-such-option"}, "unknown option --no-such-option"},
        {{"--save", "no-such-save"}, "--save: no sample save"},
        {{"--runs", "0"}, "--runs"},
    };
    for (const Case& c : cases) {
        bimtest::TempDir folder;
        std::vector<std::string> args = {"--writable", folder.path().string()};
        // The case's options follow a good --writable, so a bad second --writable must be refused
        // although a usable folder was already given.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Session session = runSession(args);
        // Status 2 stands for a command line that is refused; a session that goes wrong for other
        // reasons ends with 1, as in the tests for failed saves and for the folder that cannot be
        // made.
        EXPECT_EQ(session.exit, 2) << c.named;
        EXPECT_NE(session.err.find(c.named), std::string::npos) << session.err;
        EXPECT_NE(session.err.find("usage: bimhost"), std::string::npos) << session.err;
    }
}

TEST(HostSession, ANewPlayerNeedsAFolderWithoutASave)
{
    bimtest::TempDir folder;
    // This session is run only for the save it leaves in the folder.
    ASSERT_EQ(runSession(seeded(folder, 3)).exit, 0);
    std::vector<std::string> args = seeded(folder, 3);
    args.push_back("--new-player");
    const Session session = runSession(args);
    // The clash is treated like an option error, with status 2, and the existing save is not taken
    // over as a new player's.
    EXPECT_EQ(session.exit, 2);
    EXPECT_NE(session.err.find("already holds a save"), std::string::npos) << session.err;
}

TEST(HostSession, AWritableFolderThatCannotBeMadeEndsWithOneLineAndStatusOne)
{
    bimtest::TempDir folder;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the session starts. A plain file at that path keeps a folder of the same name from
    // being made.
    std::ofstream(folder.file("plain-file")) << "not a folder";
    const Session session = runSession({"--seed", "1", "--writable", folder.file("plain-file")});
    EXPECT_EQ(session.exit, 1);
    // Exactly one line also means no usage text: the option was well formed, only the folder
    // failed.
    EXPECT_EQ(lines(session.err).size(), 1u) << session.err;
    EXPECT_NE(session.err.find("plain-file: the writable folder cannot be made"), std::string::npos) << session.err;
    EXPECT_EQ(session.out, "") << "nothing started";
}
