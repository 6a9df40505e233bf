// Replays the ad-server reply fuzzer's seeds under the sanitizers.

#include "fuzz/AdServerReplyFuzzEntry.h"

#include "adserver/KZAdServerSlot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

TEST(KZAdServerReplyCorpus, EverySeedReadsSoundly)
{
    const std::filesystem::path corpus = std::filesystem::path(bimtest::sourceDir()) / "fuzz/adserver/corpus";
    std::map<int, int> statuses;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const adfuzz::ReplyReading reading = adfuzz::readReply(bytes.data(), bytes.size());
        EXPECT_TRUE(reading.sound) << entry.path();
        ++statuses[reading.status];
    }
    // The seeds cover readable replies, replies without a type and bodies that are no JSON.
    EXPECT_GE(statuses[kz::KZAdServerSlot::kReplyOK], 4);
    EXPECT_GE(statuses[kz::KZAdServerSlot::kReplyNoType], 2);
    EXPECT_GE(statuses[kz::KZAdServerSlot::kReplyNotJSON], 2);
}
