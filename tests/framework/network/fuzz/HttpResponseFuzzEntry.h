#pragma once
// Body of the HTTP client's response fuzz target, shared with the test that
// replays its seeds: any bytes as what a server sends, fed through the
// client's header and body sinks under a small size limit, finished as the
// worker finishes a transfer and handed to the cloud connector's callback.
//
// Input: byte 0 picks the limit (64 << (b & 7) bytes), byte 1 the block size
// the library hands over (1 + b), byte 2 the block before which the stop flag
// is raised (0: never); the rest is the header up to its first blank line,
// then the body. Returns 0.

#include <cstddef>
#include <cstdint>

namespace httpfuzz {

int responseInput(const std::uint8_t* data, std::size_t size);

} // namespace httpfuzz
