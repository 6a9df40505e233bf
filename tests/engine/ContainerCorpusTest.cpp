// Replays the container fuzzer's seed corpus under the sanitizers: every seed
// is read the way the fuzz target reads it.

#include "FileDecrypt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vantelo_mzk::FileDecrypt;

namespace fs = std::filesystem;

// The file name decides what is expected: a seed called "valid_" something must give up all of its
// files and at least one, while the others must fall short.
TEST(ContainerCorpus, EverySeedIsReadSafelyAndValidOnesServeTheirFiles)
{
    const fs::path corpus = bimtest::sourceDir() + "/fuzz/container/corpus";
    ASSERT_TRUE(fs::is_directory(corpus));
    int seeds = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string seed = entry.path().filename().string();
        // Each seed is loaded under the same key, so the instance has to be cleared at the end of
        // the round; the reader pointer must not be used after that.
        FileDecrypt* reader = FileDecrypt::setInstanceData("corpus", std::move(bytes));
        int served = 0;
        for (const auto& name : reader->fileNames()) {
            std::string text;
            served += reader->_decryptFile(name.c_str(), text) ? 1 : 0;
        }
        if (seed.rfind("valid_", 0) == 0) {
            EXPECT_TRUE(reader->isValid()) << seed;
            EXPECT_EQ(served, static_cast<int>(reader->fileNames().size())) << seed;
            EXPECT_GT(served, 0) << seed;
        } else {
            // Falls short means fewer served than listed, or none listed at all: 2 of 3 and 0 of 0
            // pass, 3 of 3 fails.
            EXPECT_EQ(served == static_cast<int>(reader->fileNames().size()) && served > 0, false)
                << seed << ": a damaged seed should lose something";
        }
        FileDecrypt::clearInstances();
        ++seeds;
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GE(seeds, 5);
}
