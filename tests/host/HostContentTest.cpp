// The checks before the library starts: a missing or damaged app tree,
// container, sprite sheet or image is one line naming the file and what is
// wrong, and exit status 1, with nothing started.
#include "HostOptions.h"
#include "HostSession.h"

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

// What a caller of the program would see: exit status and the text on both output streams.
struct RunResult {
    int exit;
    std::string out;
    std::string err;
};

// Runs a whole session in this process with string streams in place of the console, so that a test
// can read everything it printed. The options are taken by value, so the caller's copy stays as it
// was.
RunResult runHost(HostOptions options)
{
    std::ostringstream out;
    std::ostringstream err;
    HostSession session(options, out, err, false);
    const int exit = session.run();
    return RunResult{exit, out.str(), err.str()};
}

// Options for a quiet run with a fixed seed and length. Quiet matters here: the tests demand that
// the output stream stays empty.
HostOptions shortRun(long seed, double seconds)
{
    HostOptions options;
    options.seed = seed;
    // Set together with the seed to mark it as chosen by the caller.
    options.seedGiven = true;
    options.seconds = seconds;
    options.quiet = true;
    return options;
}

// Creates or overwrites a file with exactly these bytes. Binary mode keeps them unchanged on
// platforms that translate line ends.
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the host opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(HostContent, MissingOrDamagedContentIsOneClearLineAndExitOne)
{
    bimtest::TempDir dir;
    const std::string missing = dir.file("nothing_here");
    const std::string tooShort = dir.file("short");
    // Three bytes trigger the "too short" complaint, which is a different check from the one for
    // the index.
    writeFile(tooShort, {1, 2, 3});
    const std::string garbage = dir.file("garbage");
    // 64 equal bytes are long enough to get past the length check, so the host fails at reading
    // the index instead.
    writeFile(garbage, std::vector<unsigned char>(64, 0x5a));
    // A real container that lacks the environments.
    const std::string partial = dir.file("partial");
    {
        std::vector<unsigned char> bytes;
        std::string error;
        // Packed by the project's own packer, so the container itself is sound and the run gets as
        // far as looking for its entries.
        ASSERT_TRUE(vantelo_mzk::ContainerPacker::pack(
            {{"objecttypes.xml", "<objecttypes></objecttypes>"}, {"distribution.json", "{}"}}, bytes, error))
            << error;
        writeFile(partial, bytes);
    }
    const std::string badJson = dir.file("badjson");
    {
        std::vector<unsigned char> bytes;
        std::string error;
        // The environments text breaks off after the colon, in an otherwise whole container, so
        // the parse is what fails and not the lookup.
        ASSERT_TRUE(vantelo_mzk::ContainerPacker::pack({{"objecttypes.xml", "<objecttypes></objecttypes>"},
                                                        {"environments.json", "{\"standard\": "},
                                                        {"distribution.json", "{}"}},
                                                       bytes, error))
            << error;
        writeFile(badJson, bytes);
    }
    // An app folder that exists but has no data folder inside, to tell this case from a missing
    // app tree.
    std::filesystem::create_directories(dir.path() / "no_data");

    struct Case {
        const char* what;
        std::string content;
        std::string data;
        // The path the error line must begin with. It is mostly the path handed in, but for the
        // app tree without data it is the folder that was looked for: no_data/data.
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
        {"missing app tree", missing, "", missing, "not found"},
        {"app tree without data/", dir.file("no_data"), "", dir.file("no_data") + "/data", "no data/ folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostOptions options = shortRun(1, 1.0);
        options.contentDir = c.content;
        options.dataFile = c.data;
        const RunResult result = runHost(options);
        EXPECT_EQ(result.exit, 1);
        EXPECT_TRUE(result.out.empty()) << result.out;
        ASSERT_FALSE(result.err.empty());
        // The first line break must be the last character. That proves in one check that there is
        // exactly one line and that it is ended.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
        // rfind with position 0 can match at the start only, so this is a prefix test: program
        // name, then the path, then the reason.
        EXPECT_EQ(result.err.rfind("bimhost: " + c.named + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        // Clears the state the test platform keeps between runs, so that one case cannot influence
        // the next.
        pf::test::resetAll();
    }
}

TEST(HostContent, ADamagedSheetOrImageOfTheRunIsOneClearLineAndExitOne)
{
    // Each case is the built app tree with one file of the run's artwork
    // removed, emptied or damaged; the rest stays whole.
    enum Damage { kRemove, kEmpty, kGarbage, kCut };
    // One file of the app tree, what is done to it, and a part of the reason that must be
    // reported. An emptied sheet and one cut in half have different reasons, while a garbled image
    // and a cut one share theirs.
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
    const std::filesystem::path sample = std::filesystem::path(bimtest::binaryDir()) / "app";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory per case, so the damage done for one case is not there in the next.
        bimtest::TempDir dir;
        const std::filesystem::path assets = dir.path() / "app";
        // The damage is done to a copy. The built tree is shared with whatever else uses the build
        // directory and must stay whole.
        std::filesystem::copy(sample, assets, std::filesystem::copy_options::recursive);
        const std::filesystem::path target = assets / c.file;
        // Taken before the file is touched, since kGarbage and kCut both need the old size. It
        // throws if the file does not exist, so a wrong name in the table cannot pass as a removed
        // file.
        const auto size = std::filesystem::file_size(target);
        switch (c.damage) {
        case kRemove:
            std::filesystem::remove(target);
            break;
        case kEmpty:
            std::filesystem::resize_file(target, 0);
            break;
        case kGarbage:
            // Same length as before but with meaningless content, so the size gives no hint and
            // the image has to be decoded to notice.
            writeFile(target.string(), std::vector<unsigned char>(static_cast<std::size_t>(size), 0x5a));
            break;
        case kCut:
            // Keeps the first half, so the beginning of the file is still genuine and the fault
            // shows up further in.
            std::filesystem::resize_file(target, size / 2);
            break;
        }
        // The same seed for all cases. The table names files that this run needs, so after a
        // change of seed the environments in it have to be checked again.
        HostOptions options = shortRun(6, 1.0);
        options.contentDir = assets.string();
        const RunResult result = runHost(options);
        EXPECT_EQ(result.exit, 1);
        EXPECT_TRUE(result.out.empty()) << result.out;
        ASSERT_FALSE(result.err.empty());
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
        // The line must name the damaged file itself with its full path, not the app folder or a
        // sheet that refers to it.
        EXPECT_EQ(result.err.rfind("bimhost: " + target.string() + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        pf::test::resetAll();
    }
}
