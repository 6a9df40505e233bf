// Replays the analytics queue fuzzer's seed corpus under the sanitizers:
// sound files give their events, damaged ones an empty queue, whatever the
// queue writes back reads back the same, and its batch and file are those of
// the whole tree written again.

#include "framework/insights/fuzz/InsightsQueueFuzzEntry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(InsightsQueueCorpus, EverySeedIsReadSafelyAndWhatIsWrittenReadsBack)
{
    const std::map<std::string, int> expected = {
        {"valid_two_events", 2},
        {"valid_plain_text", 2},
        {"valid_first_release_form", 2},
        {"valid_identity_runs", 4},
        {"valid_every_member", 1},
        {"valid_mismatched_hash", 2},
        {"valid_wrong_kinds", 5},
        {"valid_entries_not_events", 2},
        {"empty_queue", 0},
        {"queue_not_array", -1},
        {"root_array", -1},
        {"no_queue_member", -1},
        {"garbage", -1},
        {"empty_file", -1},
        {"cut_in_json", -1},
        {"deep_nesting", -1},
        {"deep_value", 1},
        {"length_past_end", -1},
    };
    const fs::path corpus = bimtest::sourceDir() + "/fuzz/insights/corpus";
    ASSERT_TRUE(fs::is_directory(corpus));
    std::size_t seeds = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string seed = entry.path().filename().string();
        SCOPED_TRACE(seed);
        const insightsfuzz::QueueRead read = insightsfuzz::readQueueFile(bytes.data(), bytes.size());
        EXPECT_TRUE(read.roundTrips);
        EXPECT_TRUE(read.batchMatches);
        EXPECT_TRUE(read.fileMatches);
        if (seed.rfind("valid_", 0) == 0) {
            EXPECT_GT(read.loaded, 0);
        }
        const auto known = expected.find(seed);
        if (known != expected.end()) {
            EXPECT_EQ(read.loaded, known->second);
        }
        ++seeds;
    }
    EXPECT_GE(seeds, expected.size());
}
