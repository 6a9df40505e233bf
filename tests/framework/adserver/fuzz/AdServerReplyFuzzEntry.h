#pragma once
// One ad-server reply body through every read the slot and its ads make of
// it, as the fuzzer and the corpus replay run it.

#include <cstddef>
#include <cstdint>

namespace adfuzz {

struct ReplyReading {
    int status = -1;
    int kinds = 0;
    float refresh = 0.0f;
    float minTime = 0.0f;
    float maxTime = 0.0f;
    // Every read stayed in its range: a delay of at least 0, finite times, one kind at most.
    bool sound = false;
};

ReplyReading readReply(const std::uint8_t* data, std::size_t size);

} // namespace adfuzz
