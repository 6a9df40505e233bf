#pragma once
// The SHA-1 message digest (FIPS 180): feed bytes with input(), read the five
// digest words with result(). Used for the signed documents' integrity lines
// and the cloud call signatures.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kz {

class SHA1 {
public:
    SHA1();

    // Starts a new message.
    void reset();
    // Adds bytes to the message. Input after result() (without reset()) or past
    // the 2^64-bit limit corrupts the digest: result() then fails.
    void input(const unsigned char* data, std::size_t length);
    void input(const char* data, std::size_t length);
    void input(const std::string& text) { input(text.data(), text.size()); }
    // The five digest words, most significant word first; may be called again.
    // False (digest untouched) for a corrupted message.
    bool result(unsigned int digest[5]);

    // The whole digest of a text, as five words and as 40 lower-case hex digits.
    static void digest(const std::string& text, unsigned int digest[5]);
    static std::string hexDigest(const std::string& text);
    static std::string toHex(const unsigned int digest[5]);

private:
    void processBlock(const unsigned char* block);
    void finish();

    std::uint32_t m_state[5];
    std::uint64_t m_lengthBytes;
    unsigned char m_block[64];
    std::size_t m_blockUsed;
    bool m_computed;
    bool m_corrupted;
};

} // namespace kz
