// Replays the tile-map fuzzer's seed corpus under the sanitizers: sample
// brick files read with tiles, damaged ones are refused or read in part.

#include "engine/world/fuzz/TileMapFuzzEntry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(TileMapCorpus, EverySeedIsReadSafelyAndValidOnesGiveTiles)
{
    const fs::path corpus = bimtest::sourceDir() + "/fuzz/tilemap/corpus";
    ASSERT_TRUE(fs::is_directory(corpus));
    int seeds = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string seed = entry.path().filename().string();
        const int read = tilemapfuzz::readTileMap(bytes.data(), bytes.size());
        // The damaged seeds are copies of valid_flips_and_two_sets, which reads 10.
        if (seed.rfind("valid_", 0) == 0) {
            EXPECT_GT(read, 0) << seed;
        } else {
            EXPECT_LT(read, 10) << seed << ": a damaged map should lose something";
        }
        if (seed == "valid_flips_and_two_sets.json") {
            EXPECT_EQ(read, 10);
        }
        ++seeds;
    }
    EXPECT_GE(seeds, 10);
}
