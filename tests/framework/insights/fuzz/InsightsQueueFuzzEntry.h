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
    // The batch text and the file the queue puts together from its events'
    // kept forms are those of the whole tree written by the JSON writer.
    bool batchMatches = false;
    bool fileMatches = false;
};

// Takes the bytes as "insights.data" in a scratch writable folder, loads the
// queue from it, clears one batch and reads the rewritten file again; the
// batch and the rewritten file are compared with the tree's own writing.
QueueRead readQueueFile(const std::uint8_t* data, std::size_t size);

} // namespace insightsfuzz
