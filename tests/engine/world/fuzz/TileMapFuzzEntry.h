#pragma once
// The tile-map reader's fuzz entry, shared by the libFuzzer target and the
// corpus replay test.

#include <cstddef>
#include <cstdint>

namespace tilemapfuzz {

// Reads the bytes as one brick file into a fresh model; returns the number
// of tiles and objects read, or -1 when the map was refused.
int readTileMap(const std::uint8_t* data, std::size_t size);

} // namespace tilemapfuzz
