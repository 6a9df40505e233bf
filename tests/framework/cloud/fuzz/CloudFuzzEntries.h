#pragma once
// Bodies of the cloud client's two fuzz targets, shared with the test that
// replays their seeds: any bytes as the request-queue file, and any bytes as
// a reply of the cloud service. Each returns 0.

#include <cstddef>
#include <cstdint>
#include <string>

namespace cloudfuzz {

int queueFileInput(const std::uint8_t* data, std::size_t size);
int replyInput(const std::uint8_t* data, std::size_t size);

// The framework started offline in a folder of its own (once per process),
// so nothing an input queues is ever sent; the folder ends with a slash.
void startFramework();
const std::string& folder();

} // namespace cloudfuzz
