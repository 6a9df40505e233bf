#pragma once
// One input through the progression's readers, shared by the libFuzzer
// target and the corpus replay test: the missions table, and for JSON the
// milestone table and the saved mission counters, daily challenge and
// reminders.

#include <cstddef>
#include <cstdint>

namespace progressfuzz {

struct ProgressRead {
    std::size_t missions = 0;
    bool json = false;
    // The three saved sections were written back as objects.
    bool sectionsWritten = false;
};

ProgressRead readProgressData(const std::uint8_t* data, std::size_t size);

} // namespace progressfuzz
