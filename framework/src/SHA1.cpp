/*
 * Computes SHA-1 digests of data that may arrive in pieces of any size. input() counts the bytes,
 * passes full 64-byte blocks to processBlock() and keeps the remainder in m_block; result() has
 * finish() add the padding and length once, then copies the state out. Between calls m_blockUsed
 * stays below 64, which leaves finish() room for its first padding byte. A message marked
 * corrupted stays so until reset(), and the static helpers run the whole sequence on one text.
 */
#include "SHA1.h"

#include <cstdio>
#include <cstring>

namespace kz {

namespace {

// The bit count must be 1 to 31, since 0 would shift right by the full 32 bits, which is
// undefined. The rounds use 1, 5 and 30.
inline std::uint32_t rotl(std::uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

// Assembles the word byte by byte, so the result depends neither on the processor's byte order nor
// on the pointer's alignment.
inline std::uint32_t loadBigEndian(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Messages are limited to 2^64 bits.
constexpr std::uint64_t kMaxLengthBytes = UINT64_MAX / 8;

} // namespace

SHA1::SHA1()
{
    reset();
}

void SHA1::reset()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xEFCDAB89u;
    m_state[2] = 0x98BADCFEu;
    m_state[3] = 0x10325476u;
    m_state[4] = 0xC3D2E1F0u;
    m_lengthBytes = 0;
    m_blockUsed = 0;
    m_computed = false;
    m_corrupted = false;
}

void SHA1::input(const char* data, std::size_t length)
{
    input(reinterpret_cast<const unsigned char*>(data), length);
}

void SHA1::input(const unsigned char* data, std::size_t length)
{
    // Empty input is accepted in any state, even with a null pointer or after result(), and
    // changes nothing.
    if (length == 0) return;
    // The length is compared with the room left rather than added first, so the test itself cannot
    // overflow. m_lengthBytes never exceeds the limit, so the subtraction cannot wrap.
    if (!data || m_computed || m_corrupted || length > kMaxLengthBytes - m_lengthBytes) {
        m_corrupted = true;
        return;
    }
    m_lengthBytes += length;

    // Tops up a partly filled block first, because blocks must be hashed in message order. With 10
    // bytes waiting and 70 arriving, 54 complete the block and the other 16 end up as the new
    // remainder.
    if (m_blockUsed > 0) {
        std::size_t take = 64 - m_blockUsed;
        if (take > length) take = length;
        std::memcpy(m_block + m_blockUsed, data, take);
        m_blockUsed += take;
        data += take;
        length -= take;
        if (m_blockUsed < 64) return;
        processBlock(m_block);
        m_blockUsed = 0;
    }
    // Whole blocks straight from the caller's bytes, without copying.
    while (length >= 64) {
        processBlock(data);
        data += 64;
        length -= 64;
    }
    if (length > 0) {
        std::memcpy(m_block, data, length);
        m_blockUsed = length;
    }
}

bool SHA1::result(unsigned int digest[5])
{
    if (m_corrupted) return false;
    // Padding alters the state, so it runs once; repeated calls copy the same finished words.
    if (!m_computed) {
        finish();
        m_computed = true;
    }
    for (int i = 0; i < 5; ++i)
        digest[i] = m_state[i];
    return true;
}

// Appends 0x80, zeros up to byte 56 and the bit count in the last 8 bytes. The message "abc" gives
// 0x80 at index 3, zeros at 4 to 55 and 24 in byte 63. A remainder of 55 bytes still fits one
// block; with 56 the marker makes 57, so that block is zero-filled and hashed, and the length goes
// into a second one.
void SHA1::finish()
{
    const std::uint64_t lengthBits = m_lengthBytes * 8;
    m_block[m_blockUsed++] = 0x80;
    if (m_blockUsed > 56) {
        std::memset(m_block + m_blockUsed, 0, 64 - m_blockUsed);
        processBlock(m_block);
        m_blockUsed = 0;
    }
    std::memset(m_block + m_blockUsed, 0, 56 - m_blockUsed);
    for (int i = 0; i < 8; ++i)
        m_block[56 + i] = static_cast<unsigned char>(lengthBits >> (56 - 8 * i));
    processBlock(m_block);
    m_blockUsed = 0;
}

// Unrolled rounds over a 16-word circular schedule: the variables change
// roles from round to round instead of being shifted, which keeps the whole
// block in registers.
#define KZ_SHA1_W(t) (w[(t)&15] = rotl(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t)&15], 1))
// Only e and b change in a round. The result lands in e, which the next round then uses as its a.
#define KZ_SHA1_STEP(a, b, c, d, e, f, k, wt)                                                                          \
    do {                                                                                                               \
        e += rotl(a, 5) + (f) + (k) + (wt);                                                                            \
        b = rotl(b, 30);                                                                                               \
    } while (0)
// Picks the bit of c where b has a 1 and the bit of d where it has a 0.
#define KZ_SHA1_F1(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define KZ_SHA1_F2(b, c, d) ((b) ^ (c) ^ (d))
// Majority: a result bit is 1 when at least two of the three inputs have it set.
#define KZ_SHA1_F3(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
#define KZ_SHA1_R0(a, b, c, d, e, t) KZ_SHA1_STEP(a, b, c, d, e, KZ_SHA1_F1(b, c, d), 0x5A827999u, w[t])
// From round 16 on, the word is derived from earlier ones and replaces the oldest. For t = 16 it
// mixes w[13], w[8], w[2] and w[0], then overwrites w[0]; rounds must therefore run in order.
#define KZ_SHA1_R1(a, b, c, d, e, t) KZ_SHA1_STEP(a, b, c, d, e, KZ_SHA1_F1(b, c, d), 0x5A827999u, KZ_SHA1_W(t))
#define KZ_SHA1_R2(a, b, c, d, e, t) KZ_SHA1_STEP(a, b, c, d, e, KZ_SHA1_F2(b, c, d), 0x6ED9EBA1u, KZ_SHA1_W(t))
#define KZ_SHA1_R3(a, b, c, d, e, t) KZ_SHA1_STEP(a, b, c, d, e, KZ_SHA1_F3(b, c, d), 0x8F1BBCDCu, KZ_SHA1_W(t))
#define KZ_SHA1_R4(a, b, c, d, e, t) KZ_SHA1_STEP(a, b, c, d, e, KZ_SHA1_F2(b, c, d), 0xCA62C1D6u, KZ_SHA1_W(t))
// After five rounds the variable names are back in their first roles, so the groups can follow one
// another unchanged.
#define KZ_SHA1_FIVE(R, t)                                                                                             \
    R(a, b, c, d, e, (t));                                                                                             \
    R(e, a, b, c, d, (t) + 1);                                                                                         \
    R(d, e, a, b, c, (t) + 2);                                                                                         \
    R(c, d, e, a, b, (t) + 3);                                                                                         \
    R(b, c, d, e, a, (t) + 4)

void SHA1::processBlock(const unsigned char* block)
{
    std::uint32_t w[16];
    for (int t = 0; t < 16; ++t)
        w[t] = loadBigEndian(block + 4 * t);

    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    KZ_SHA1_FIVE(KZ_SHA1_R0, 0);
    KZ_SHA1_FIVE(KZ_SHA1_R0, 5);
    KZ_SHA1_FIVE(KZ_SHA1_R0, 10);
    // Round 15 uses the last word loaded from the block and round 16 the first derived one, so
    // this group of five is written out by hand with the same rotation of names.
    KZ_SHA1_R0(a, b, c, d, e, 15);
    KZ_SHA1_R1(e, a, b, c, d, 16);
    KZ_SHA1_R1(d, e, a, b, c, 17);
    KZ_SHA1_R1(c, d, e, a, b, 18);
    KZ_SHA1_R1(b, c, d, e, a, 19);
    KZ_SHA1_FIVE(KZ_SHA1_R2, 20);
    KZ_SHA1_FIVE(KZ_SHA1_R2, 25);
    KZ_SHA1_FIVE(KZ_SHA1_R2, 30);
    KZ_SHA1_FIVE(KZ_SHA1_R2, 35);
    KZ_SHA1_FIVE(KZ_SHA1_R3, 40);
    KZ_SHA1_FIVE(KZ_SHA1_R3, 45);
    KZ_SHA1_FIVE(KZ_SHA1_R3, 50);
    KZ_SHA1_FIVE(KZ_SHA1_R3, 55);
    KZ_SHA1_FIVE(KZ_SHA1_R4, 60);
    KZ_SHA1_FIVE(KZ_SHA1_R4, 65);
    KZ_SHA1_FIVE(KZ_SHA1_R4, 70);
    KZ_SHA1_FIVE(KZ_SHA1_R4, 75);

    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

#undef KZ_SHA1_FIVE
#undef KZ_SHA1_R4
#undef KZ_SHA1_R3
#undef KZ_SHA1_R2
#undef KZ_SHA1_R1
#undef KZ_SHA1_R0
#undef KZ_SHA1_F3
#undef KZ_SHA1_F2
#undef KZ_SHA1_F1
#undef KZ_SHA1_STEP
#undef KZ_SHA1_W

void SHA1::digest(const std::string& text, unsigned int digest[5])
{
    SHA1 sha;
    sha.input(text);
    sha.result(digest);
}

std::string SHA1::hexDigest(const std::string& text)
{
    unsigned int words[5];
    digest(text, words);
    return toHex(words);
}

std::string SHA1::toHex(const unsigned int digest[5])
{
    // Each call writes 8 digits and a terminator that the next call overwrites; the last one falls
    // at index 40. Leading zeros are kept, so 1 becomes "00000001".
    char buffer[41];
    for (int i = 0; i < 5; ++i)
        std::snprintf(buffer + 8 * i, 9, "%08x", digest[i]);
    return std::string(buffer, 40);
}

} // namespace kz
