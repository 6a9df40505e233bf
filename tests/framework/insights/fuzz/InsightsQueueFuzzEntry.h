#pragma once
// The analytics queue file reader's fuzz entry, shared by the libFuzzer
// target and the corpus replay test.

#include <cstddef>
#include <cstdint>

namespace insightsfuzz {

struct QueueRead {
    // Events the queue took from the file; -1 when it refused the file.
    int loaded = -1;
    // What the queue wrote back after a batch was cleared reads back as the
    // events left, in number and order.
    bool roundTrips = false;
};

// Takes the bytes as "insights.data" in a scratch writable folder, loads the
// queue from it, clears one batch and reads the rewritten file again.
QueueRead readQueueFile(const std::uint8_t* data, std::size_t size);

} // namespace insightsfuzz
