// Runs every seed of the HTTP response fuzz target through its body under
// the sanitizers, and checks what the seeds were written to show.

#include "fuzz/HttpResponseFuzzEntry.h"

#include "network/KZHTTPResponse.h"
#include "network/KZHTTPResponseSink.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(HttpResponseFuzzReplay, EverySeedRunsCleanly)
{
    std::size_t seeds = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(bimtest::sourceDir()) / "fuzz/network/corpus")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(0, httpfuzz::responseInput(bytes.data(), bytes.size()));
        ++seeds;
    }
    EXPECT_GE(seeds, 8u);
}

// The sinks on their own: a block that would pass the limit is refused whole,
// the bytes before it stay, and the response names the limit.
TEST(HttpResponseSink, BlockPastTheLimitIsRefusedAndTheFailureNamesIt)
{
    auto* held = new kz::KZHTTPResponse(nullptr);
    kz::KZHTTPResponse& response = *held;
    std::atomic<bool> stop{false};
    kz::KZHTTPResponseSink body(response.getResponseData(), &stop, 10);
    kz::KZHTTPResponseSink header(response.getResponseHeader(), &stop, 10);
    char bytes[] = "0123456789abc";
    EXPECT_EQ(6u, kz::KZHTTPResponseSink::append(bytes, 1, 6, &body));
    EXPECT_EQ(4u, kz::KZHTTPResponseSink::append(bytes, 2, 2, &body));
    EXPECT_FALSE(body.isPastLimit());
    EXPECT_EQ(0u, kz::KZHTTPResponseSink::append(bytes, 1, 1, &body));
    EXPECT_TRUE(body.isPastLimit());
    EXPECT_EQ("0123450123", std::string(response.getResponseData()->begin(), response.getResponseData()->end()));

    kz::KZHTTPResponseSink::finish(response, false, -1, "Failure writing output", body, header);
    EXPECT_FALSE(response.isSucceed());
    EXPECT_EQ(-1, response.getResponseCode());
    EXPECT_STREQ("the response is larger than the limit of 10 bytes", response.getErrorBuffer());

    // A raised stop flag is consumed by the next block, which is kept.
    stop = true;
    EXPECT_EQ(4u, kz::KZHTTPResponseSink::append(bytes, 1, 3, &header));
    EXPECT_FALSE(stop);
    EXPECT_EQ(3u, response.getResponseHeader()->size());
    held->release();
}

} // namespace
