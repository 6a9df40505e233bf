// Replays the save loader fuzzer's seed corpus under the sanitizers: every
// seed loads without a throw or a crash, is written back, and what was
// written reads back the same.

#include "Classes/fuzz/SaveLoadFuzzEntry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(SaveLoadCorpus, EverySeedLoadsSavesAndReadsBack)
{
    const fs::path corpus = bimtest::sourceDir() + "/fuzz/save/corpus";
    ASSERT_TRUE(fs::is_directory(corpus));
    std::size_t seeds = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        const savefuzz::SaveRead read = savefuzz::loadSaveFile(bytes.data(), bytes.size());
        // A file that exists always takes the loaded path, readable or not.
        EXPECT_TRUE(read.fileLoaded);
        EXPECT_TRUE(read.saved);
        EXPECT_TRUE(read.roundTrips);
        ++seeds;
    }
    EXPECT_GE(seeds, 15u);
}
