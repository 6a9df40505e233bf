// Replays the progression fuzzer's seed corpus under the sanitizers: every
// seed reads without a throw or a crash, and JSON of any shape leaves both
// saved sections written back as objects.

#include "Classes/fuzz/ProgressFuzzEntry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

TEST(ProgressCorpus, EverySeedReadsAndLeavesSoundSections)
{
    const fs::path corpus = bimtest::sourceDir() + "/fuzz/progress/corpus";
    ASSERT_TRUE(fs::is_directory(corpus));
    std::size_t seeds = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        const progressfuzz::ProgressRead read = progressfuzz::readProgressData(bytes.data(), bytes.size());
        if (read.json) {
            EXPECT_TRUE(read.sectionsWritten);
        }
        ++seeds;
    }
    EXPECT_GE(seeds, 8u);
}
