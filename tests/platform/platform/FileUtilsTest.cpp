/*
 * Resolves names against search paths and a resource root, and checks file reading, writable
 * folders and reset, on the one shared FileUtils object. A name that is found comes back as an
 * absolute path and one that is not comes back unchanged, so comparing the result with the name
 * tells the two apart. SetUp points the root at the fixtures and leaves the search paths to the
 * tests. Files that have to appear during a test live in a temporary folder.
 */
#include "pf/platform/FileUtils.h"

#include "pf/test/Harness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string fixtures()
{
    return bimtest::sourceDir() + "/tests/platform/fixtures/";
}

// Gives the first line only, without its newline. A file that cannot be opened gives an empty
// string, so the caller's comparison fails.
std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override { files->setResourceRoot(fixtures()); }
    pf::FileUtils* files = pf::FileUtils::shared();
};

} // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot)
{
    // Covers both orders of the same two folders, a fall-through to the second folder, one to the
    // root, and a name that carries its own folders. The slash after a search path is optional.
    struct Case {
        std::vector<std::string> searchPaths;
        const char* name;
        const char* expectedContent;
    } cases[] = {
        {{"search/first", "search/second"}, "both.txt", "first"},
        {{"search/second/", "search/first"}, "both.txt", "second"},
        {{"search/first", "search/second"}, "only-second.txt", "only"},
        {{"search/first"}, "root-only.txt", "root"},
        {{}, "search/first/both.txt", "first"},
    };
    for (const Case& c : cases) {
        files->setSearchPaths(c.searchPaths);
        std::string full = files->fullPathForFilename(c.name);
        EXPECT_NE(full, c.name);
        EXPECT_TRUE(pf::FileUtils::isAbsolutePath(full)) << full;
        EXPECT_EQ(readAll(full), c.expectedContent) << c.name;
    }
}

TEST_F(FileUtilsTest, MissingNameComesBackUnchanged)
{
    files->setSearchPaths({"search/first"});
    // An absolute path to nothing is treated like any other miss.
    for (const char* name : {"nope.txt", "search/nope/both.txt", "/absolutely/missing.png"}) {
        EXPECT_EQ(files->fullPathForFilename(name), name);
        EXPECT_FALSE(files->isFileExist(name));
    }
    // Folders are not files.
    EXPECT_EQ(files->fullPathForFilename("search"), "search");
}

TEST_F(FileUtilsTest, SearchPathListIsKeptExactlyAndChangesDropTheCache)
{
    files->setSearchPaths({"search/first", "search/second"});
    files->addSearchPath("data/extra");
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"search/first", "search/second", "data/extra"}));
    EXPECT_EQ(readAll(files->fullPathForFilename("both.txt")), "first");
    // The same name was just resolved to the first folder, so a cached answer that outlived this
    // change would still read "first".
    files->setSearchPaths({"search/second"});
    EXPECT_EQ(readAll(files->fullPathForFilename("both.txt")), "second");
}

TEST_F(FileUtilsTest, FileWrittenAfterAMissIsFound)
{
    bimtest::TempDir dir;
    files->setResourceRoot(dir.path().string());
    // This miss must not be remembered, or the lookup after the write would repeat it.
    EXPECT_EQ(files->fullPathForFilename("late.txt"), "late.txt");
    std::ofstream(dir.file("late.txt")) << "late";
    EXPECT_EQ(files->fullPathForFilename("late.txt"), dir.file("late.txt"));
}

TEST_F(FileUtilsTest, GetFileDataReadsWholeFileOrNothing)
{
    // Starting from 99 shows that the size is written on success and set to 0 on failure, not left
    // alone.
    unsigned long size = 99;
    unsigned char* data = files->getFileData("search/second/both.txt", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "second\n");
    // The caller owns the buffer and frees it with delete[], even when its size is 0.
    delete[] data;

    size = 99;
    EXPECT_EQ(files->getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);

    bimtest::TempDir dir;
    std::ofstream(dir.file("empty")).close();
    data = files->getFileData(dir.file("empty"), "rb", &size);
    ASSERT_NE(data, nullptr) << "an empty file is not a missing one";
    EXPECT_EQ(size, 0u);
    delete[] data;
}

TEST_F(FileUtilsTest, RelativeFileSitsNextToItsReference)
{
    // The reference's folder goes in front of the name. A reference without a folder adds nothing,
    // and an absolute name is left alone.
    EXPECT_EQ(files->fullPathFromRelativeFile("sheet.png", "/a/b/sheet.plist"), "/a/b/sheet.png");
    EXPECT_EQ(files->fullPathFromRelativeFile("sheet.png", "sheet.plist"), "sheet.png");
    EXPECT_EQ(files->fullPathFromRelativeFile("/x/y.png", "/a/b.plist"), "/x/y.png");
}

TEST_F(FileUtilsTest, WritableFoldersEndWithSlashAndExist)
{
    bimtest::TempDir dir;
    std::string fresh = dir.file("docs");
    files->setWritablePath(fresh);
    // The path was given without a slash and the folder did not exist; both are settled by the
    // time it is read back.
    EXPECT_EQ(files->getWritablePath(), fresh + "/");
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
    // Removed behind its back, the folder is made again on the next ask.
    std::filesystem::remove_all(fresh);
    EXPECT_EQ(files->getWritablePath(), fresh + "/");
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
    files->setOldWritablePath(dir.slashPath());
    EXPECT_EQ(files->getOldWritablePath(), dir.slashPath());
}

TEST_F(FileUtilsTest, ResetRestoresDefaults)
{
    files->setSearchPaths({"search/first"});
    files->setWritablePath("/tmp/elsewhere-for-test");
    // The pointer in files is used again below, so the reset has to act on the same object and not
    // replace it.
    pf::test::resetAll();
    EXPECT_TRUE(files->getSearchPaths().empty());
    EXPECT_EQ(files->getResourceRoot(), std::filesystem::current_path().string() + "/");
    std::string writable = files->getWritablePath();
    EXPECT_EQ(writable.back(), '/');
    EXPECT_NE(writable, "/tmp/elsewhere-for-test/");
}

TEST_F(FileUtilsTest, LookupsFromAnotherThreadWhileMainReads)
{
    files->setSearchPaths({"search/first", "search/second"});
    // Sized before the thread starts, so the worker fills slots that do not move, and they are
    // read only after join().
    std::vector<std::string> seen(200);
    std::thread worker([&] {
        for (auto& s : seen)
            s = files->fullPathForFilename("only-second.txt");
    });
    // Keeps lookups of another name going meanwhile, so that both threads use the shared object at
    // once.
    for (int i = 0; i < 200; ++i)
        files->isFileExist("both.txt");
    worker.join();
    for (const auto& s : seen)
        EXPECT_EQ(readAll(s), "only");
}
