/*
 * Reads packed containers and gives out the plain text of the files inside. A constructor takes in
 * the bytes, open checks the length field and parses the index, and _decryptFile looks up a name,
 * checks its range against the buffer and unscrambles that part. When loading fails, header stays
 * a null JSON value, which marks the reader as unusable. Such a reader is still stored, so a bad
 * container isn't loaded again on each request. Readers are shared by name in a dictionary behind
 * a mutex, and the pointers handed out are borrowed from it.
 */
#include "FileDecrypt.h"

#include "ContainerFormat.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/platform/FileUtils.h"
#include "pf/test/Harness.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace vantelo_mzk {

pf::Dictionary* FileDecrypt::m_instances = nullptr;
std::mutex FileDecrypt::s_instancesMutex;

namespace {

// Registers the teardown once, so a reset between tests drops the readers.
void registerTeardown()
{
    // Only the address matters: it is the same on every call, also when the dictionary is created
    // anew after clearInstances.
    static int key;
    pf::SingletonRegistry::add(&key, pf::SingletonRegistry::kCaches, [] { FileDecrypt::clearInstances(); });
}

} // namespace

FileDecrypt::FileDecrypt(const char* containerName)
{
    const std::string path = pf::FileUtils::shared()->fullPathForFilename(containerName);
    if (!pf::FileUtils::shared()->readFile(path, data)) {
        pf::log("container %s can't be read.", containerName);
        data.clear();
        return;
    }
    open(containerName);
}

FileDecrypt::FileDecrypt(const char* containerName, std::vector<unsigned char> bytes) : data(std::move(bytes))
{
    open(containerName);
}

FileDecrypt::~FileDecrypt() = default;

void FileDecrypt::open(const char* containerName)
{
    const auto size = static_cast<int64_t>(data.size());
    if (size < ContainerFormat::kHeaderSize) {
        pf::log("container %s is too short (%lld bytes).", containerName, static_cast<long long>(size));
        return;
    }
    // Each byte is widened to unsigned before the shift, so a high top byte can't overflow a
    // signed int. The bytes 2C 01 00 00 give 300.
    const uint32_t raw = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                         (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
    const auto indexLength = static_cast<int32_t>(raw);
    // The sum is done in 64 bits because a length near INT_MAX plus 4 would overflow an int. A
    // length with its top bit set shows up as negative.
    if (indexLength < 0 || ContainerFormat::kHeaderSize + static_cast<int64_t>(indexLength) > size) {
        pf::log("container %s has a bad index length %d for %lld bytes.", containerName, indexLength,
                static_cast<long long>(size));
        return;
    }
    // Body offsets count from here: with an index of 300 bytes, start 0 is byte 304 of the
    // container.
    dataOffset = ContainerFormat::kHeaderSize + indexLength;

    std::string indexText;
    decrypt(data.data() + ContainerFormat::kHeaderSize, indexLength, indexText);
    Json::Value parsed;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader(Json::Features::all());
    bool ok = false;
    try {
        ok = reader.parse(indexText, parsed, false);
    } catch (const std::exception&) {
        // jsoncpp throws on nesting past its depth limit; a damaged index is
        // a failed parse like any other.
        ok = false;
    }
#pragma GCC diagnostic pop
    // Anything but an object would make every later member lookup assert.
    if (!ok || !parsed.isObject()) {
        pf::log("le decryptage a echoue");
        return;
    }
    header = std::move(parsed);
}

void FileDecrypt::store(const char* containerName, FileDecrypt* reader)
{
    // Called with the lock held. Plain construction: this may run on the
    // loader thread, where nothing may go into the autorelease pool.
    if (!m_instances) {
        m_instances = new pf::Dictionary();
        registerTeardown();
    }
    // The base class is private, so this cast compiles only inside the class. A reader already
    // stored under the name is replaced, and pointers to it shouldn't be used afterwards.
    m_instances->setObject(static_cast<pf::Ref*>(reader), containerName);
    reader->release(); // the dictionary holds the reader now
}

FileDecrypt* FileDecrypt::getInstance(const char* containerName)
{
    if (!containerName) return nullptr;
    // Held while the container is loaded too, so two threads asking for the same name can't both
    // read it. Requests for other containers wait as well.
    std::lock_guard<std::mutex> lock(s_instancesMutex);
    if (m_instances) {
        if (pf::Ref* found = m_instances->objectForKey(containerName)) return static_cast<FileDecrypt*>(found);
    }
    auto* reader = new FileDecrypt(containerName);
    store(containerName, reader);
    return reader;
}

FileDecrypt* FileDecrypt::setInstanceData(const char* containerName, std::vector<unsigned char> bytes)
{
    if (!containerName) return nullptr;
    // Built before the lock is taken, since parsing the bytes touches nothing shared.
    auto* reader = new FileDecrypt(containerName, std::move(bytes));
    std::lock_guard<std::mutex> lock(s_instancesMutex);
    store(containerName, reader);
    return reader;
}

void FileDecrypt::clearInstances()
{
    pf::Dictionary* instances = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_instancesMutex);
        // Only the swap needs the lock. The readers are released after it is dropped, so freeing
        // their buffers doesn't hold up other threads, and the next store starts a new dictionary.
        std::swap(instances, m_instances);
    }
    pf::safeRelease(instances);
}

bool FileDecrypt::decryptFile(const char* containerName, const char* fileName, std::string& out)
{
    FileDecrypt* reader = getInstance(containerName);
    // reader is null only for a null container name; a damaged container still yields a reader,
    // whose lookup then fails.
    return reader && reader->_decryptFile(fileName, out);
}

bool FileDecrypt::_decryptFile(const char* fileName, std::string& out)
{
    const char* name = fileName ? fileName : "";
    const Json::Value* entry =
        header.isObject() ? header.find(name, name + std::char_traits<char>::length(name)) : nullptr;
    if (!entry) {
        pf::log("Encypted file %s not found in header.", name);
        return false;
    }
    // isObject comes first because a member lookup on another JSON type would assert. A missing
    // member reads as null, which isn't an int, so it is refused here too.
    if (!entry->isObject() || !(*entry)["start"].isInt() || !(*entry)["size"].isInt()) {
        pf::log("Encypted file %s has a malformed index entry.", name);
        return false;
    }
    const int64_t first = (*entry)["start"].asInt();
    const int64_t length = (*entry)["size"].asInt();
    // The sum is 64-bit, so large values from a damaged index can't wrap around and pass the test.
    if (first < 0 || length < 0 || dataOffset + first + length > static_cast<int64_t>(data.size())) {
        pf::log("Encypted file %s lies outside the container (start %lld, size %lld).", name,
                static_cast<long long>(first), static_cast<long long>(length));
        return false;
    }
    decrypt(data.data() + dataOffset + first, static_cast<int>(length), out);
    return true;
}

void FileDecrypt::decrypt(const unsigned char* bytes, int size, std::string& out)
{
    if (!bytes || size <= 0) return;
    // Integer group count: a float ceil would lose the tail of large bodies.
    const int groups = (size + ContainerFormat::kGroupBytes - 1) / ContainerFormat::kGroupBytes;
    out.reserve(out.size() + static_cast<std::size_t>(groups) * ContainerFormat::kGroupChars);
    for (int g = 0; g < groups; ++g) {
        const int base = g * ContainerFormat::kGroupBytes;
        uint64_t bits = 0;
        for (int p = 0; p < ContainerFormat::kGroupBytes; ++p) {
            const int index = base + p;
            // Bytes past the end count as zero, which keeps a short last group aligned. For size 9
            // there are (9 + 6) / 7 = 2 groups, and the second has two real bytes.
            const uint8_t byte = index < size ? ContainerFormat::unscrambleByte(bytes[index], p) : 0;
            bits = (bits << 8) | byte;
        }
        for (int c = 0; c < ContainerFormat::kGroupChars; ++c) {
            const int shift = ContainerFormat::kCharBits * (ContainerFormat::kGroupChars - 1 - c);
            const auto ch = static_cast<char>((bits >> shift) & 0x7Fu);
            // Seven characters fill 49 bits and so take seven bytes, just as eight do; the zero
            // tells them apart. It ends this group only, and the outer loop goes on.
            if (ch == 0) break;
            out.push_back(ch);
        }
    }
}

std::vector<std::string> FileDecrypt::fileNames() const
{
    if (!header.isObject()) return {};
    return header.getMemberNames();
}

} // namespace vantelo_mzk
