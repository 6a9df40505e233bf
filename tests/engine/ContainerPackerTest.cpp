/*
 * Checks that packed files can be read back unchanged and that content outside the format's range
 * is refused with an error giving the file, the byte and its offset. One test calls the packer in
 * memory, one goes from a folder through a container on disk to the reader, and one starts the
 * command-line tool as a child process. Small helpers write the input files and collect the tool's
 * exit code and printed text.
 */
#include "ContainerPacker.h"

#include "FileDecrypt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using vantelo_mzk::ContainerPacker;
using vantelo_mzk::FileDecrypt;

namespace fs = std::filesystem;

namespace {

// Missing parent folders are created first, because an output stream does not create them. The
// stream is a temporary, so it is flushed and closed before the function returns.
void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct RunResult {
    // Stays -1 when the process could not be started or did not exit normally, a value no real
    // exit code can have.
    int status = -1;
    std::string output;
};

RunResult run(const std::string& command)
{
    RunResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        result.output += buffer.data();
    // The pipe is read to its end before closing; pclose then waits for the process and returns a
    // wait status, from which the exit code still has to be extracted.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string packerBinary()
{
    return bimtest::binaryDir() + "/engine/tools/packdata";
}

} // namespace

TEST(ContainerPacker, RefusesBytesTheFormatCannotCarry)
{
    struct Case {
        const char* what;
        std::string text;
        const char* detail;
    };
    // Offsets count bytes from 0: c, a and f take 0 to 2, so the first refused byte is at 3. The
    // second row passes the length 4, because otherwise the string would stop at its leading NUL
    // and be empty.
    const Case cases[] = {
        {"accented text", std::string("caf\xC3\xA9"), "byte 0xC3 at offset 3"},
        {"NUL first", std::string("\0abc", 4), "NUL byte 0x00 at offset 0"},
        {"byte 128 last", std::string("abc\x80"), "byte 0x80 at offset 3"},
        {"byte 255", std::string("a\xFF"), "byte 0xFF at offset 1"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> out;
        std::string error;
        EXPECT_FALSE(ContainerPacker::pack({{"ok.txt", "fine"}, {"init/bad.csv", c.text}}, out, error)) << c.what;
        EXPECT_NE(error.find("init/bad.csv"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.detail), std::string::npos) << c.what << ": " << error;
    }

    std::vector<unsigned char> out;
    std::string error;
    EXPECT_FALSE(ContainerPacker::pack({{"na\xC3\xAFve.txt", "x"}}, out, error));
    EXPECT_NE(error.find("file name"), std::string::npos) << error;
    // A repeated path is refused even though the two contents differ.
    EXPECT_FALSE(ContainerPacker::pack({{"a", "x"}, {"a", "y"}}, out, error));
    EXPECT_NE(error.find("packed twice"), std::string::npos) << error;
}

TEST(ContainerPacker, FolderRoundTripsThroughTheReader)
{
    bimtest::TempDir dir;
    const fs::path in = dir.path() / "in";
    writeText(in / "environments.json", "{\"standard\": {\"beach\": {}}}\n");
    writeText(in / "environments/beach/bricks.json", "{\"bricks\": []}");
    writeText(in / "init/items.csv", "id;name\n");
    writeText(in / "empty.txt", "");

    const std::string outFile = dir.file("data_01");
    std::string error;
    ASSERT_TRUE(ContainerPacker::packFolderToFile(in.string(), outFile, error)) << error;
    EXPECT_FALSE(fs::exists(outFile + ".tmp"));

    FileDecrypt* reader = FileDecrypt::getInstance(outFile.c_str());
    ASSERT_TRUE(reader->isValid());
    // Names are expected in byte order: the dot (0x2E) sorts before the slash (0x2F), so
    // environments.json precedes the folder's file.
    const std::vector<std::string> expected = {"empty.txt", "environments.json", "environments/beach/bricks.json",
                                               "init/items.csv"};
    EXPECT_EQ(reader->fileNames(), expected);
    std::string text;
    EXPECT_TRUE(reader->_decryptFile("environments/beach/bricks.json", text));
    EXPECT_EQ(text, "{\"bricks\": []}");
}

TEST(ContainerPacker, CommandLineToolReportsRefusalsAndExitsOne)
{
    bimtest::TempDir dir;
    const fs::path in = dir.path() / "in";
    writeText(in / "good.json", "{}");
    const std::string outFile = dir.file("data_01");

    RunResult ok = run(packerBinary() + " " + in.string() + " " + outFile);
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_TRUE(fs::exists(outFile));

    // The ten characters up to the opening quote of the value take offsets 0 to 9 and F, i, d take
    // 10 to 12, which puts the first refused byte at 13.
    writeText(in / "init/achievement.json", "{\"name\": \"Fid\xC3\xA8le\"}");
    const auto before = fs::file_size(outFile);
    RunResult bad = run(packerBinary() + " " + in.string() + " " + outFile);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("init/achievement.json"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("offset 13"), std::string::npos) << bad.output;
    EXPECT_EQ(fs::file_size(outFile), before) << "a refused run must leave the old container alone";

    RunResult usage = run(packerBinary());
    EXPECT_NE(usage.status, 0);
    EXPECT_NE(usage.output.find("usage"), std::string::npos);

    RunResult missing = run(packerBinary() + " " + dir.file("nowhere") + " " + outFile);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("not a folder"), std::string::npos) << missing.output;
}
