// Runs every seed of the cloud client's two fuzz targets through their
// bodies under the sanitizers.

#include "fuzz/CloudFuzzEntries.h"
#include "cloud/KZCloudRequestQueue.h"
#include "support/TempDir.h"
#include "pf/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// Feeds each regular file directly inside the folder to the fuzz body and returns how many there
// were. Callers check that number, because an empty folder would otherwise pass without running
// anything.
std::size_t replay(const char* folder, const std::function<int(const std::uint8_t*, std::size_t)>& input)
{
    std::size_t seeds = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(bimtest::sourceDir()) / folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Names the seed file in any failure reported during this pass of the loop.
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(0, input(bytes.data(), bytes.size()));
        ++seeds;
    }
    return seeds;
}

} // namespace

TEST(CloudFuzzReplay, EveryQueueFileSeedRunsCleanly)
{
    // A lower bound, so new seeds can be added without touching the test.
    EXPECT_GE(replay("fuzz/cloud/corpus/queue", cloudfuzz::queueFileInput), 5u);
}

TEST(CloudFuzzReplay, EveryReplySeedRunsCleanly)
{
    EXPECT_GE(replay("fuzz/cloud/corpus/replies", cloudfuzz::replyInput), 8u);
}

// The generator's well-formed seeds are queue files the client reads.
TEST(CloudFuzzReplay, WellFormedQueueSeedsLoad)
{
    bimtest::TempDir dir;
    pf::FileUtils::shared()->setWritablePath(dir.slashPath());
    for (const char* seed : {"valid_inverted", "valid_text"}) {
        // Both seeds are copied to the same name, so the second copy would throw without
        // overwrite_existing.
        std::filesystem::copy_file(std::filesystem::path(bimtest::sourceDir()) / "fuzz/cloud/corpus/queue" / seed,
                                   dir.file("cloudqueue.data"), std::filesystem::copy_options::overwrite_existing);
        kz::KZCloudRequestQueue queue("cloudqueue.data", "0123456789");
        ASSERT_TRUE(queue.load()) << seed;
        // Has to be an ASSERT: front() below is undefined on an empty list.
        ASSERT_EQ(1, queue.getSize()) << seed;
        EXPECT_EQ(2u, queue.getRequests().front().getCalls().size()) << seed;
        EXPECT_FALSE(queue.getRequests().front().getMoveToEndOnHTTPError()) << seed;
    }
}
