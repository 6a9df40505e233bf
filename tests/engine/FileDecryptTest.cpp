/*
 * Tests the container reader on intact, short, missing and damaged data. A container is a
 * four-byte little-endian index length, a scrambled JSON index of start and size per file, and the
 * scrambled bodies; eight 7-bit characters are stored in seven bytes. Intact containers come from
 * the packer, while damaged ones are put together by hand and registered under a name without
 * touching the disk. The tests then ask for a file by container name and path and check the
 * result, the text appended and the log.
 */
#include "FileDecrypt.h"

#include "ContainerFormat.h"
#include "ContainerPacker.h"
#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using vantelo_mzk::ContainerFormat;
using vantelo_mzk::ContainerPacker;
using vantelo_mzk::FileDecrypt;

namespace {

std::vector<unsigned char> scrambled(const std::string& text)
{
    std::vector<unsigned char> out;
    ContainerPacker::scramble(text, out);
    return out;
}

// A container with a hand-written index, for damage the packer never makes.
std::vector<unsigned char> rawContainer(const std::string& indexText, const std::string& body,
                                        int32_t lengthOverride = -2)
{
    // Index and body are scrambled separately, so the body begins on a byte of its own and at the
    // first position of a group.
    const auto index = scrambled(indexText);
    const auto bodyBytes = scrambled(body);
    // The default -2 means the true index size; other values are written as given, so -1 becomes
    // four 0xFF bytes. A true size of 27 is stored as 27, 0, 0, 0.
    const auto length =
        static_cast<uint32_t>(lengthOverride == -2 ? static_cast<int32_t>(index.size()) : lengthOverride);
    std::vector<unsigned char> out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(length >> (8 * i)));
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), bodyBytes.begin(), bodyBytes.end());
    return out;
}

std::vector<unsigned char> packed(const std::vector<ContainerPacker::Entry>& files)
{
    std::vector<unsigned char> out;
    std::string error;
    // A non-fatal check is needed here, because the fatal kind cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(ContainerPacker::pack(files, out, error)) << error;
    return out;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string allCharacters()
{
    // Starts at 1 because the format refuses the NUL character, and stops at 127, the highest
    // value that fits in 7 bits.
    std::string text;
    for (int c = 1; c < 128; ++c)
        text.push_back(static_cast<char>(c));
    return text;
}

} // namespace

TEST(ContainerFormat, EveryRotationIsUndoneByItsInverse)
{
    for (int p = 0; p < ContainerFormat::kGroupBytes; ++p) {
        // Rotating a byte by a multiple of 8 gives the same byte back, so such an entry would
        // store plain data at that position. The inverse test below would not notice, since it
        // would still hold.
        EXPECT_NE(ContainerFormat::kRotation[p] % 8, 0) << "position " << p << " would be left in clear";
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<uint8_t>(b);
            ASSERT_EQ(ContainerFormat::unscrambleByte(ContainerFormat::scrambleByte(byte, p), p), byte);
        }
    }
}

TEST(FileDecrypt, ScrambledTextRoundTripsAtEveryGroupBoundary)
{
    const std::string long_text(10007, 'x');
    const std::vector<std::string> texts = {"",
                                            "A",
                                            "1234567",
                                            "12345678",
                                            "123456789",
                                            "0123456789abcde",
                                            "0123456789abcdef",
                                            "0123456789abcdefg",
                                            allCharacters(),
                                            long_text};
    for (const auto& text : texts) {
        const auto bytes = scrambled(text);
        // The size is 7 bits per character, rounded up to whole bytes: 9 characters need 63 bits
        // and so 8 bytes. Seven and eight characters both take 7 bytes; for seven, the spare bits
        // form a zero character that must not appear in the result.
        EXPECT_EQ(bytes.size(), (text.size() * 7 + 7) / 8) << text.size() << " characters";
        std::string out;
        FileDecrypt::decrypt(bytes.data(), static_cast<int>(bytes.size()), out);
        EXPECT_EQ(out, text) << text.size() << " characters";
    }
}

TEST(FileDecrypt, ShortGroupsCountMissingBytesAsZero)
{
    // Bytes that unscramble to all ones: every 7-bit character is 127.
    std::vector<unsigned char> ones;
    // The rotation depends on the position within the group, so the byte for position 0 is used
    // again at index 7.
    for (int i = 0; i < 14; ++i)
        ones.push_back(ContainerFormat::scrambleByte(0xFF, i % 7));

    struct Case {
        int size;
        std::string expected;
    };
    // A single byte of ones gives seven bits for the first character, 127, and one bit for the
    // second. Filled up with six zeros, that is binary 1000000, or 0x40. Characters made of
    // nothing but missing bits are not appended.
    const Case cases[] = {
        {0, ""},
        {1, std::string(1, '\x7f') + '\x40'},
        {7, std::string(8, '\x7f')},
        // The 8th byte starts a new group: one full character and the top bit of the next.
        {8, std::string(9, '\x7f') + '\x40'},
    };
    for (const auto& c : cases) {
        std::string out = "kept:";
        FileDecrypt::decrypt(ones.data(), c.size, out);
        EXPECT_EQ(out, "kept:" + c.expected) << c.size << " bytes";
    }
    std::string out;
    // A null pointer or a negative size appends nothing.
    FileDecrypt::decrypt(nullptr, 5, out);
    FileDecrypt::decrypt(ones.data(), -3, out);
    EXPECT_TRUE(out.empty());
}

TEST(FileDecrypt, ServesEveryPackedFileAndAppends)
{
    const std::vector<ContainerPacker::Entry> files = {
        {"environments.json", "{\"standard\": {}}"},
        {"init/items.csv", "id;name\n1;bone\n"},
        {"empty.txt", ""},
        {"all.bin", allCharacters()},
    };
    // Registers the bytes under a name, so the later calls by that name find this reader and no
    // file is needed.
    FileDecrypt* reader = FileDecrypt::setInstanceData("data_01", packed(files));
    ASSERT_TRUE(reader->isValid());
    EXPECT_EQ(reader->fileNames().size(), files.size());

    for (const auto& file : files) {
        for (int round = 0; round < 2; ++round) { // the buffer is not consumed
            std::string out = ">";
            EXPECT_TRUE(FileDecrypt::decryptFile("data_01", file.path.c_str(), out)) << file.path;
            EXPECT_EQ(out, ">" + file.text) << file.path;
        }
    }
    std::string out = "unchanged";
    // A path missing from the index leaves the output as it was, and the log names the path. The
    // message is compared literally, including its spelling.
    EXPECT_FALSE(FileDecrypt::decryptFile("data_01", "missing.json", out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(pf::LogCapture::engineContains("Encypted file missing.json not found in header."));
}

TEST(FileDecrypt, ReadsThroughSearchPathsOnceUntilCleared)
{
    bimtest::TempDir dir;
    // The container is asked for by its bare name from here on, so it is found only through this
    // folder.
    pf::FileUtils::shared()->setSearchPaths({dir.slashPath()});
    writeFile(dir.file("data_01"), packed({{"a.txt", "first"}}));

    std::string out;
    EXPECT_TRUE(FileDecrypt::decryptFile("data_01", "a.txt", out));
    EXPECT_EQ(out, "first");

    // The reader keeps its buffer: a changed file is seen only after clearing.
    writeFile(dir.file("data_01"), packed({{"a.txt", "second"}}));
    out.clear();
    // The output was emptied first because decrypting appends; otherwise the old text would remain
    // in front and hide what this call delivered.
    FileDecrypt::decryptFile("data_01", "a.txt", out);
    EXPECT_EQ(out, "first");

    FileDecrypt::clearInstances();
    out.clear();
    FileDecrypt::decryptFile("data_01", "a.txt", out);
    EXPECT_EQ(out, "second");
}

TEST(FileDecrypt, MissingContainerServesNothing)
{
    std::string out;
    EXPECT_FALSE(FileDecrypt::decryptFile("no_such_container", "a.txt", out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(pf::LogCapture::engineContains("container no_such_container can't be read."));
    // Even for a missing file an object is returned, and its validity flag is what tells the
    // caller that nothing can be served.
    EXPECT_FALSE(FileDecrypt::getInstance("no_such_container")->isValid());
}

TEST(FileDecrypt, DamagedContainersAreRefusedWithoutReadingOutside)
{
    // Ten characters are 70 bits and fill 9 bytes. Sizes in the index count these stored bytes,
    // not characters, and starts are relative to the body, so start 0 with size 9 is the largest
    // range that fits.
    const std::string body = "0123456789";
    const std::string goodIndex = "{\"a\": {\"start\": 0, \"size\": 9}}";
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* log;
    };
    // The rows damage the length field first, then the index as a whole, then a single entry. In
    // the overflow row the sum is 4294967294, which in 32 bits would wrap to -2 and slip below an
    // upper limit, so the range check has to hold without relying on that sum.
    const Case cases[] = {
        {"empty file", {}, "is too short"},
        {"three bytes", {1, 0, 0}, "is too short"},
        {"negative index length", rawContainer(goodIndex, body, -1), "bad index length -1"},
        {"index longer than the file", rawContainer(goodIndex, body, 100000), "bad index length 100000"},
        {"index that is not JSON", rawContainer("{\"a\": {\"start\"", body), "le decryptage a echoue"},
        {"index that is an array", rawContainer("[1, 2]", body), "le decryptage a echoue"},
        {"index nested too deep", rawContainer(std::string(5000, '[') + std::string(5000, ']'), body),
         "le decryptage a echoue"},
        {"body past the end", rawContainer("{\"a\": {\"start\": 0, \"size\": 10}}", body), "lies outside"},
        {"start past the end", rawContainer("{\"a\": {\"start\": 9, \"size\": 1}}", body), "lies outside"},
        {"negative start", rawContainer("{\"a\": {\"start\": -1, \"size\": 2}}", body), "lies outside"},
        {"negative size", rawContainer("{\"a\": {\"start\": 0, \"size\": -5}}", body), "lies outside"},
        {"offsets that overflow", rawContainer("{\"a\": {\"start\": 2147483647, \"size\": 2147483647}}", body),
         "lies outside"},
        {"start of the wrong kind", rawContainer("{\"a\": {\"start\": \"0\", \"size\": 9}}", body),
         "malformed index entry"},
        {"entry that is not an object", rawContainer("{\"a\": 12}", body), "malformed index entry"},
        {"entry without size", rawContainer("{\"a\": {\"start\": 0}}", body), "malformed index entry"},
    };
    for (const auto& c : cases) {
        // Several rows expect the same message, so an earlier row's line has to be removed before
        // it can satisfy this one. Clearing comes before the data is set, which catches the
        // message whether it is logged while loading or while reading.
        pf::LogCapture::clear();
        FileDecrypt::setInstanceData("damaged", c.bytes);
        std::string out;
        EXPECT_FALSE(FileDecrypt::decryptFile("damaged", "a", out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_TRUE(pf::LogCapture::engineContains(c.log)) << c.what << ": no log line with \"" << c.log << "\"";
    }

    // The boundary itself is fine: the 9 body bytes end exactly at the end of the file.
    FileDecrypt::setInstanceData("damaged", rawContainer(goodIndex, body));
    std::string out;
    EXPECT_TRUE(FileDecrypt::decryptFile("damaged", "a", out));
    EXPECT_EQ(out, body);
}

TEST(FileDecrypt, IndexWithCommentsParses)
{
    // Three characters are 21 bits and fill exactly the 3 bytes named in the index. The leading
    // comment line is part of the scrambled index and counts towards its length.
    FileDecrypt::setInstanceData("commented", rawContainer("// index\n{\"a\": {\"start\": 0, \"size\": 3}}", "abc"));
    std::string out;
    EXPECT_TRUE(FileDecrypt::decryptFile("commented", "a", out));
    EXPECT_EQ(out, "abc");
}
