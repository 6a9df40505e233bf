#pragma once
// Byte layout of the packed data container, shared by its reader
// (FileDecrypt) and its writer (ContainerPacker) so the two never drift.
//
// A container is: int32 little-endian L, L scrambled bytes of a JSON index
// {"<path>": {"start": s, "size": n}}, then the scrambled bodies (start is
// counted from 4 + L). Scrambling packs 8 seven-bit characters into 7 bytes
// and rotates each byte by an amount that depends on its place in the group.

#include <cstdint>

namespace vantelo_mzk {

class ContainerFormat {
public:
    static constexpr int kHeaderSize = 4;
    static constexpr int kGroupBytes = 7;
    static constexpr int kGroupChars = 8;
    static constexpr int kCharBits = 7;

    // Rotation applied by the reader to the byte at each position of a group:
    // positive turns left, negative turns right. The writer applies the
    // inverse. Changing a value makes every existing container unreadable.
    static constexpr int kRotation[kGroupBytes] = {3, -2, 5, -1, 6, -3, 1};

    // Reader side: scrambled byte at group position p -> plain byte.
    static constexpr uint8_t unscrambleByte(uint8_t byte, int position) { return rotate(byte, kRotation[position]); }

    // Writer side: plain byte at group position p -> scrambled byte.
    static constexpr uint8_t scrambleByte(uint8_t byte, int position) { return rotate(byte, -kRotation[position]); }

    static constexpr uint8_t rotate(uint8_t byte, int amount)
    {
        const unsigned left = static_cast<unsigned>(((amount % 8) + 8) % 8);
        if (left == 0) return byte;
        return static_cast<uint8_t>(((byte << left) | (byte >> (8 - left))) & 0xFFu);
    }
};

} // namespace vantelo_mzk
