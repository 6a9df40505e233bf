// Runs every seed of the skeleton fuzzer through its entry under the sanitizers.

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Hands each file of the two seed folders to the fuzz entry as one raw input, so no fuzzing engine
// is needed to replay them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(SkeletonFuzzReplay, EverySeedRunsCleanly)
{
    const std::filesystem::path root = bimtest::sourceDir();
    std::size_t seeds = 0;
    for (const char* folder : {"content/skeletons", "fuzz/skeletal/corpus"}) {
        // Looks at the folder's own files only, not subfolders, and throws if the folder is
        // missing.
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
            ++seeds;
        }
    }
    // With empty folders the loop checks nothing, so a floor on the count is needed.
    EXPECT_GE(seeds, 8u);
}
