/*
 * Checks the SHA-1 hasher against digests from three sources: published vectors, its own one-shot
 * result, and the system's sha1sum. The streaming tests share one path: input() takes bytes in
 * pieces, result() writes five words, and toHex() turns these into the text that hexDigest() gives
 * in one call. The last test fixes the order of calls the hasher needs, with reset() before new
 * input once a result has been read.
 */
#include "SHA1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

struct Vector {
    std::string message;
    const char* hex;
};

// The published FIPS 180 and RFC 3174 vectors.
TEST(SHA1, PublishedVectors)
{
    const Vector vectors[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
         "rstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(kz::SHA1::hexDigest(v.message), v.hex) << v.message.size() << " bytes";
}

TEST(SHA1, RepeatedInputOfTheRfcVectorGivesItsDigest)
{
    // RFC 3174 test 4: a 64-byte block of "01234567" fed 10 times.
    kz::SHA1 sha;
    // The ten calls make 640 bytes, and each one ends exactly on a 64-byte block boundary.
    for (int i = 0; i < 10; ++i)
        sha.input("0123456701234567012345670123456701234567012345670123456701234567", 64);
    unsigned int words[5];
    ASSERT_TRUE(sha.result(words));
    EXPECT_EQ(kz::SHA1::toHex(words), "dea356a2cddd90c7a7ecedc5ebb563934f460452");
}

// Any cut of the message into pieces gives the digest of the whole, at every
// padding boundary (55, 56, 63, 64, 65 bytes...).
TEST(SHA1, PiecewiseInputMatchesOneShot)
{
    // The fixed seed repeats the same bytes and cuts on each run, so a failing length can be
    // reproduced.
    std::mt19937 random(7);
    for (std::size_t length = 0; length <= 200; ++length) {
        std::string message(length, '\0');
        for (char& c : message)
            c = static_cast<char>(random());
        const std::string whole = kz::SHA1::hexDigest(message);

        kz::SHA1 sha;
        std::size_t at = 0;
        while (at < length) {
            // A piece is 1 to 70 bytes, so it can be larger than a 64-byte block, and it is capped
            // at what remains: with length 100 and at 90, it is at most 10.
            const std::size_t piece = std::min<std::size_t>(1 + random() % 70, length - at);
            sha.input(message.data() + at, piece);
            at += piece;
        }
        unsigned int words[5];
        ASSERT_TRUE(sha.result(words));
        EXPECT_EQ(kz::SHA1::toHex(words), whole) << length << " bytes";
    }
}

TEST(SHA1, MatchesTheSystemToolAtBlockBoundaries)
{
    // Padding adds one byte and an 8-byte length: 55 + 1 + 8 fills a 64-byte block, while 56
    // spills into a second one. 119 and 120 repeat this one block later.
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        std::string message;
        // The message holds only letters, so the single quotes of the shell command need no
        // escaping.
        for (std::size_t i = 0; i < length; ++i)
            message += static_cast<char>('a' + i % 26);
        const std::string command = "printf '%s' '" + message + "' | sha1sum";
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[128] = {};
        ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
        pclose(pipe);
        // sha1sum prints the 40 hex digits first and the input's name after them, so only the
        // first 40 characters are compared.
        EXPECT_EQ(kz::SHA1::hexDigest(message), std::string(line, 40)) << length << " bytes";
    }
}

TEST(SHA1, ResultIsStableAndInputAfterItCorruptsUntilReset)
{
    kz::SHA1 sha;
    sha.input(std::string("abc"));
    unsigned int first[5], again[5];
    ASSERT_TRUE(sha.result(first));
    ASSERT_TRUE(sha.result(again));
    EXPECT_EQ(kz::SHA1::toHex(first), kz::SHA1::toHex(again));
    EXPECT_EQ(first[0], 0xa9993e36u);

    // Input after a result makes the next result() return false, and the caller's array must keep
    // its old values.
    sha.input(std::string("d"));
    unsigned int untouched[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(sha.result(untouched));
    EXPECT_EQ(untouched[0], 1u);

    sha.reset();
    sha.input(std::string("abc"));
    ASSERT_TRUE(sha.result(again));
    EXPECT_EQ(kz::SHA1::toHex(again), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

} // namespace
