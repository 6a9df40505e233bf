/*
 * Runs whole host sessions inside the test process and judges them by exit status, the two output
 * streams, distance and tick count. The helpers build a quiet, seeded set of options, run it
 * against string streams and copy the results out before the HostRun goes away. The tests then
 * cover a normal run, repeatability for one seed, damaged content and the transitions of longer
 * runs. State outlives a run within the process, so pf::test::resetAll has to come between two
 * runs of the same test.
 */
#include "HostRun.h"

#include "HostOptions.h"

#include "ContainerPacker.h"
#include "support/TempDir.h"

#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RunResult {
    int exit;
    std::string out;
    std::string err;
    int distance;
    long ticks;
};

// The streams and the HostRun are locals, so the texts and counters are copied into the result
// before they are destroyed. Distance and ticks are read after run() has returned, when they hold
// the final values.
RunResult runHost(HostOptions options)
{
    std::ostringstream out;
    std::ostringstream err;
    HostRun run(options, out, err, false);
    const int exit = run.run();
    return RunResult{exit, out.str(), err.str(), run.getDistance(), run.getTicks()};
}

// Marks the seed as given besides setting it, as the option parser does for --seed, so the two
// fields agree.
HostOptions shortRun(long seed, double seconds)
{
    HostOptions options;
    options.seed = seed;
    options.seedGiven = true;
    options.seconds = seconds;
    options.quiet = true;
    return options;
}

// The summary without the line that measures real time.
std::string deterministicPart(const std::string& summary)
{
    std::istringstream in(summary);
    std::string line;
    std::string kept;
    while (std::getline(in, line)) {
        if (line.rfind("  ticks", 0) != 0) kept += line + "\n";
    }
    return kept;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before a run opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(HostRun, ShortSeededRunCoversDistanceAndExitsZero)
{
    const RunResult result = runHost(shortRun(42, 12.0));
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    // 12 simulated seconds at 60 frames make 720 ticks, and the 5 percent margin accepts 684 to
    // 756.
    EXPECT_GT(result.distance, 0);
    // One fixed tick per 1/60 s frame, give or take the engine's smoothing.
    EXPECT_NEAR(static_cast<double>(result.ticks), 12.0 * 60.0, 12.0 * 60.0 * 0.05);
    EXPECT_NE(result.out.find("  distance      " + std::to_string(result.distance) + " m"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("(seed 42)"), std::string::npos) << result.out;
}

TEST(HostRun, SameSeedPlaysTheSameRun)
{
    // Long enough for the countdown, the chase and a vehicle or two.
    const RunResult first = runHost(shortRun(6, 25.0));
    // Without the reset the second run would start from what the first one left behind, and a
    // difference would say nothing about the seed.
    pf::test::resetAll();
    const RunResult second = runHost(shortRun(6, 25.0));
    ASSERT_EQ(first.exit, 0) << first.err;
    ASSERT_EQ(second.exit, 0) << second.err;
    // Two runs that both stopped at the start would also match, so the comparison needs a run that
    // got somewhere.
    EXPECT_GT(first.distance, 100);
    EXPECT_EQ(first.ticks, second.ticks);
    EXPECT_EQ(first.distance, second.distance);
    EXPECT_EQ(deterministicPart(first.out), deterministicPart(second.out));
}

TEST(HostRun, MissingOrDamagedContentIsOneClearLineAndExitOne)
{
    bimtest::TempDir dir;
    const std::string missing = dir.file("nothing_here");
    const std::string tooShort = dir.file("short");
    // Three bytes give the "too short" case, while the 64 equal bytes below are long enough to get
    // past that check and fail at the index instead.
    writeFile(tooShort, {1, 2, 3});
    const std::string garbage = dir.file("garbage");
    writeFile(garbage, std::vector<unsigned char>(64, 0x5a));
    // A real container that lacks the environments.
    const std::string partial = dir.file("partial");
    {
        std::vector<unsigned char> bytes;
        std::string error;
        ASSERT_TRUE(vantelo_mzk::ContainerPacker::pack(
            {{"objecttypes.xml", "<objecttypes></objecttypes>"}, {"distribution.json", "{}"}}, bytes, error))
            << error;
        writeFile(partial, bytes);
    }
    // Properly packed, with an environments entry whose JSON breaks off after the colon. The
    // container opens and the fault shows up in the parsing of that entry.
    const std::string badJson = dir.file("badjson");
    {
        std::vector<unsigned char> bytes;
        std::string error;
        ASSERT_TRUE(vantelo_mzk::ContainerPacker::pack({{"objecttypes.xml", "<objecttypes></objecttypes>"},
                                                        {"environments.json", "{\"standard\": "},
                                                        {"distribution.json", "{}"}},
                                                       bytes, error))
            << error;
        writeFile(badJson, bytes);
    }
    std::filesystem::create_directories(dir.path() / "no_assets");

    // One of content and data is set and the other left empty, which picks the kind of source
    // under test. The named field is the path the message must begin with; for the folder without
    // assets that is the assets path inside it, not the folder passed in.
    struct Case {
        const char* what;
        std::string content;
        std::string data;
        std::string named;
        const char* reason;
    };
    const Case cases[] = {
        {"missing container", "", missing, missing, "not found"},
        {"container is a folder", "", dir.path().string(), dir.path().string(), "is a folder"},
        {"truncated container", "", tooShort, tooShort, "too short"},
        {"unreadable index", "", garbage, garbage, "index is unreadable"},
        {"container without environments", "", partial, partial, "holds no environments.json"},
        {"environments that do not parse", "", badJson, badJson, "environments.json does not parse"},
        {"missing content folder", missing, "", missing, "not found"},
        {"content folder without assets", dir.file("no_assets"), "", dir.file("no_assets") + "/assets",
         "no assets/ folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostOptions options = shortRun(1, 1.0);
        options.contentDir = c.content;
        options.dataFile = c.data;
        const RunResult result = runHost(options);
        EXPECT_EQ(result.exit, 1);
        EXPECT_TRUE(result.out.empty()) << result.out;
        // This has to stop the test: for an empty string, find gives npos and size() - 1 wraps
        // round to the same value, so the one-line check below would pass.
        ASSERT_FALSE(result.err.empty());
        // The first newline being the last character means exactly one line, properly ended.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(result.err.rfind("bimhost: " + c.named + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        // The next case starts a new run in this same process and must not inherit state from the
        // failed one.
        pf::test::resetAll();
    }
}

TEST(HostRun, ADamagedSheetOrImageOfTheRunIsOneClearLineAndExitOne)
{
    // Each case is the sample content with one file of the run's artwork
    // removed, emptied or damaged; the rest stays whole.
    enum Damage { kRemove, kEmpty, kGarbage, kCut };
    struct Case {
        const char* what;
        const char* file;
        Damage damage;
        const char* reason;
    };
    const Case cases[] = {
        {"environment sheet image removed", "tiles_beach.png", kRemove, "not found"},
        {"background sheet emptied", "bg_beach.plist", kEmpty, "empty"},
        {"background image damaged", "bg_forest.png", kGarbage, "not a readable PNG or JPEG image"},
        {"transitional environment sheet cut short", "tiles_bridge.plist", kCut, "does not parse as a sprite sheet"},
        {"object sheet removed (the skins' frames)", "tiles_objects.plist", kRemove, "not found"},
        {"particle image removed", "particles/coin.png", kRemove, "not found"},
        {"truck arrival sheet image cut short", "truck_in.png", kCut, "not a readable PNG or JPEG image"},
    };
    const std::filesystem::path sample = std::filesystem::path(bimtest::sourceDir()) / "content" / "assets";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bimtest::TempDir dir;
        const std::filesystem::path assets = dir.path() / "assets";
        // Each case damages its own copy, so the sample content in the source tree stays whole and
        // the cases do not add up.
        std::filesystem::copy(sample, assets, std::filesystem::copy_options::recursive);
        const std::filesystem::path target = assets / c.file;
        // Taken before the damage, since a removed file has no size to ask for. It also makes a
        // misspelt file name in the table fail here with an exception.
        const auto size = std::filesystem::file_size(target);
        switch (c.damage) {
        case kRemove:
            std::filesystem::remove(target);
            break;
        case kEmpty:
            std::filesystem::resize_file(target, 0);
            break;
        // Keeps the original length, so the contents are the sole difference and a size check
        // could not catch it.
        case kGarbage:
            writeFile(target.string(), std::vector<unsigned char>(static_cast<std::size_t>(size), 0x5a));
            break;
        case kCut:
            std::filesystem::resize_file(target, size / 2);
            break;
        }
        HostOptions options = shortRun(6, 1.0);
        // The option takes the folder above assets, while the expected message names the damaged
        // file by its full path.
        options.contentDir = dir.path().string();
        const RunResult result = runHost(options);
        EXPECT_EQ(result.exit, 1);
        EXPECT_TRUE(result.out.empty()) << result.out;
        ASSERT_FALSE(result.err.empty());
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
        EXPECT_EQ(result.err.rfind("bimhost: " + target.string() + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        pf::test::resetAll();
    }
}

// A few seeded runs over the sample content go through every scripted
// transition the autopilot can reach (release and death need a revive offer).
TEST(HostRun, SampleRunsCrossEveryVehicleAndTheClouds)
{
    // Gathers the transitions of three seeds, because a single run need not meet every vehicle. A
    // name counts as found if one of the three shows it.
    std::string transitions;
    for (long seed : {1L, 2L, 3L}) {
        pf::test::resetAll();
        const RunResult result = runHost(shortRun(seed, 120.0));
        ASSERT_EQ(result.exit, 0) << result.err;
        const std::size_t line = result.out.find("  transitions");
        ASSERT_NE(line, std::string::npos) << result.out;
        // Cuts from the label to the end of its line, so words elsewhere in the output cannot
        // satisfy the search below.
        transitions += result.out.substr(line, result.out.find('\n', line) - line) + "\n";
    }
    for (const char* name :
         {"run start", "into the car", "out of the car", "into the plane", "out of the plane", "into the submarine",
          "out of the submarine", "into the clouds", "out of the clouds", "truck catch"}) {
        EXPECT_NE(transitions.find(name), std::string::npos) << name << " missing from\n" << transitions;
    }
}
