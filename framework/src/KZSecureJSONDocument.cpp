#include "KZSecureJSONDocument.h"

#include "KZFormat.h"
#include "SHA1.h"
#include "pf/base/Array.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Double.h"
#include "pf/base/Float.h"
#include "pf/base/Integer.h"
#include "pf/base/String.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop
#include <json/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kz {

namespace {

KZSecureJSONDocument::BeforeRenameHook& beforeRenameHook()
{
    static KZSecureJSONDocument::BeforeRenameHook hook;
    return hook;
}

constexpr char kBinaryMarker[2] = {'v', '2'};

std::uint32_t readLittleEndian32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The n bytes after a 4-byte length at `at`, cut to what the file holds.
std::string lengthPrefixedContent(const std::string& bytes, std::size_t at)
{
    const std::size_t start = at + 4;
    if (start >= bytes.size()) return std::string();
    std::size_t length = readLittleEndian32(bytes, at);
    if (length > bytes.size() - start) length = bytes.size() - start;
    return bytes.substr(start, length);
}

void invertBytes(std::string& bytes)
{
    for (char& c : bytes)
        c = static_cast<char>(~static_cast<unsigned char>(c));
}

bool readWholeFile(const std::string& path, std::string& out)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::string bytes;
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    out.swap(bytes);
    return true;
}

bool writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool engineToJson(const pf::Ref* object, Json::Value& out);

void engineArrayToJson(const pf::Array* array, Json::Value& out)
{
    out = Json::Value(Json::arrayValue);
    for (const pf::Ref* element : *array) {
        if (!element) break;
        Json::Value converted;
        if (engineToJson(element, converted)) out.append(converted);
    }
}

void engineDictionaryToJson(const pf::Dictionary* dictionary, Json::Value& out)
{
    out = Json::Value(Json::objectValue);
    for (const pf::Dictionary::Element& element : *dictionary) {
        Json::Value converted;
        if (!engineToJson(element.object, converted)) continue;
        const std::string key =
            dictionary->keyType() == pf::Dictionary::KeyType::Int ? std::to_string(element.intKey) : element.strKey;
        out[key] = converted;
    }
}

bool engineToJson(const pf::Ref* object, Json::Value& out)
{
    if (!object) return false;
    if (auto* s = dynamic_cast<const pf::String*>(object)) {
        out = Json::Value(s->getString());
    } else if (auto* i = dynamic_cast<const pf::Integer*>(object)) {
        out = Json::Value(i->getValue());
    } else if (auto* b = dynamic_cast<const pf::Bool*>(object)) {
        out = Json::Value(b->getValue());
    } else if (auto* d = dynamic_cast<const pf::Double*>(object)) {
        out = Json::Value(d->getValue());
    } else if (auto* f = dynamic_cast<const pf::Float*>(object)) {
        out = Json::Value(static_cast<double>(f->getValue()));
    } else if (auto* a = dynamic_cast<const pf::Array*>(object)) {
        engineArrayToJson(a, out);
    } else if (auto* dict = dynamic_cast<const pf::Dictionary*>(object)) {
        engineDictionaryToJson(dict, out);
    } else {
        return false;
    }
    return true;
}

} // namespace

KZSecureJSONDocument::KZSecureJSONDocument(const std::string& fileName, const std::string& directory,
                                           const std::string& hashKey)
    : m_root(std::make_unique<Json::Value>()), m_hashKey(hashKey), m_filePath(directory + fileName),
      m_folderPath(folderOf(m_filePath))
{
}

KZSecureJSONDocument::~KZSecureJSONDocument() = default;

bool KZSecureJSONDocument::load()
{
    std::string bytes;
    if (!readWholeFile(m_filePath, bytes)) return false;

    std::string content;
    const bool textForm = bytes.size() >= 2 && bytes[0] == '{' && (bytes[1] == '\n' || bytes[1] == '"');
    if (textForm) {
        content.swap(bytes);
    } else if (bytes.size() >= 2 && bytes[0] == kBinaryMarker[0] && bytes[1] == kBinaryMarker[1]) {
        content = lengthPrefixedContent(bytes, 2);
        invertBytes(content);
    } else {
        // Files of the first releases: a bare length and the plain content.
        content = lengthPrefixedContent(bytes, 0);
    }

    // Cut at the last newline: the JSON text before it, the stored line after.
    std::string storedLine;
    const std::size_t lastNewline = content.find_last_of('\n');
    if (lastNewline == std::string::npos) {
        storedLine.swap(content);
    } else {
        storedLine = content.substr(lastNewline + 1);
        content.resize(lastNewline);
    }
    const std::string& jsonText = content;

    std::string expected;
    computeHash(jsonText + m_hashKey, expected);
    if (expected != storedLine) m_isSuspect = true;

    Json::Value parsed;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::Reader reader;
    bool parsedOk = false;
    // The reader throws on nesting deeper than its stack limit; a file is
    // outside input, so that is one more unreadable text.
    try {
        parsedOk = reader.parse(jsonText, parsed, true);
    } catch (const Json::Exception&) {
        parsedOk = false;
    }
#pragma GCC diagnostic pop
    if (!parsedOk) {
        log("KZSecureJSONDocument: %s holds no readable JSON", m_filePath.c_str());
        parsed = Json::Value();
    }
    m_root->swap(parsed);
    return true;
}

void KZSecureJSONDocument::setBeforeRenameHookForTesting(BeforeRenameHook hook)
{
    beforeRenameHook() = std::move(hook);
}

bool KZSecureJSONDocument::save()
{
    std::string text;
    getValueAsString(*m_root, text, false);
    std::string bytes;
    return buildFileBytes(text, bytes) && writeFileAtomically(bytes);
}

bool KZSecureJSONDocument::saveText(const std::string& compactText)
{
    return buildFileBytes(compactText, m_fileBytes) && writeFileAtomically(m_fileBytes);
}

bool KZSecureJSONDocument::buildFileBytes(const std::string& text, std::string& bytes) const
{
    // The text, a line end and the hash line of text and key, built in place:
    // no concatenated copies.
    SHA1 sha;
    sha.input(text);
    sha.input(m_hashKey);
    unsigned int words[5];
    sha.result(words);
    char hash[5 * 11];
    std::size_t hashLength = 0;
    for (unsigned int word : words)
        hashLength += static_cast<std::size_t>(std::snprintf(hash + hashLength, 11, "%u", word));
    const std::size_t contentLength = text.size() + 1 + hashLength;

    bytes.clear();
    if (m_isDataSavedAsBinary) {
        if (contentLength > UINT32_MAX) {
            log("KZSecureJSONDocument: %s is too large to save", m_filePath.c_str());
            return false;
        }
        bytes.reserve(sizeof kBinaryMarker + 4 + contentLength);
        bytes.append(kBinaryMarker, sizeof kBinaryMarker);
        const std::uint32_t length = static_cast<std::uint32_t>(contentLength);
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((length >> (8 * i)) & 0xFFu);
    } else {
        bytes.reserve(contentLength);
    }
    const std::size_t contentStart = bytes.size();
    bytes.append(text);
    bytes += '\n';
    bytes.append(hash, hashLength);
    if (m_isDataSavedAsBinary)
        for (std::size_t i = contentStart; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(~static_cast<unsigned char>(bytes[i]));
    return true;
}

bool KZSecureJSONDocument::writeFileAtomically(const std::string& bytes)
{
    // Same folder, so the rename cannot cross file systems; a name of its
    // own, so another writer of the path cannot rename this half-written file.
    std::string& tempPath = m_tempPath;
    tempPath.assign(m_filePath).append(".tmp-XXXXXX");
    const int fd = ::mkostemp(&tempPath[0], O_CLOEXEC);
    if (fd < 0) {
        log("KZSecureJSONDocument: cannot write a temporary file next to %s: %s", m_filePath.c_str(),
            std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    if (!ok) log("KZSecureJSONDocument: writing %s failed: %s", tempPath.c_str(), std::strerror(errno));
    if (ok && ::fsync(fd) != 0) {
        log("KZSecureJSONDocument: syncing %s failed: %s", tempPath.c_str(), std::strerror(errno));
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        log("KZSecureJSONDocument: closing %s failed: %s", tempPath.c_str(), std::strerror(errno));
        ok = false;
    }
    // A copy: the hook may replace itself while it runs.
    if (const BeforeRenameHook hook = ok ? beforeRenameHook() : nullptr; hook && !hook(tempPath)) {
        log("KZSecureJSONDocument: saving %s stopped before the rename", m_filePath.c_str());
        ok = false;
    }
    if (ok && std::rename(tempPath.c_str(), m_filePath.c_str()) != 0) {
        log("KZSecureJSONDocument: cannot replace %s: %s", m_filePath.c_str(), std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }

    // Makes the rename itself durable.
    const int dirFd = ::open(m_folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        log("KZSecureJSONDocument: cannot open the folder of %s to sync it", m_filePath.c_str());
        return false;
    }
    const bool synced = ::fsync(dirFd) == 0;
    ::close(dirFd);
    if (!synced) log("KZSecureJSONDocument: syncing the folder of %s failed", m_filePath.c_str());
    return synced;
}

Json::Value& KZSecureJSONDocument::getDocument()
{
    return *m_root;
}

const std::string& KZSecureJSONDocument::getHashKey() const
{
    return m_hashKey;
}

bool KZSecureJSONDocument::getIsSuspect() const
{
    return m_isSuspect;
}

bool KZSecureJSONDocument::getIsDataSavedAsBinary() const
{
    return m_isDataSavedAsBinary;
}

void KZSecureJSONDocument::setIsDataSavedAsBinary(bool binary)
{
    m_isDataSavedAsBinary = binary;
}

void KZSecureJSONDocument::setDocument(const Json::Value& value)
{
    *m_root = value;
}

bool KZSecureJSONDocument::doesSaveFileExist() const
{
    std::FILE* file = std::fopen(m_filePath.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool KZSecureJSONDocument::getValueAsString(const Json::Value& value, std::string& out, bool styled)
{
    if (styled) {
        Json::StyledWriter writer;
        out = writer.write(value);
    } else {
        Json::FastWriter writer;
        out = writer.write(value);
    }
    return true;
}

void KZSecureJSONDocument::computeHash(const std::string& text, std::string& out)
{
    unsigned int words[5];
    SHA1::digest(text, words);
    out.clear();
    char buffer[16];
    for (unsigned int word : words) {
        std::snprintf(buffer, sizeof buffer, "%u", word);
        out += buffer;
    }
}

bool KZSecureJSONDocument::setValueForKey(Json::Value& container, const std::string& key, const Json::Value& value)
{
    if (container.isArray()) {
        container.append(value);
        return true;
    }
    if (container.isObject()) {
        container[key] = value;
        return true;
    }
    return false;
}

bool KZSecureJSONDocument::getValueForKey(const Json::Value& container, const std::string& key, Json::Value& out)
{
    if (!container.isObject() || !container.isMember(key)) return false;
    out = container[key];
    return true;
}

bool KZSecureJSONDocument::setEngineStringForKey(Json::Value& container, const std::string& key,
                                                 const pf::String* value)
{
    Json::Value converted;
    if (!engineToJson(value, converted)) return false;
    return setValueForKey(container, key, converted);
}

bool KZSecureJSONDocument::setEngineArrayForKey(Json::Value& container, const std::string& key, const pf::Array* value)
{
    Json::Value converted;
    if (!engineToJson(value, converted)) return false;
    return setValueForKey(container, key, converted);
}

bool KZSecureJSONDocument::setEngineDictionaryForKey(Json::Value& container, const std::string& key,
                                                     const pf::Dictionary* value)
{
    Json::Value converted;
    if (!engineToJson(value, converted)) return false;
    return setValueForKey(container, key, converted);
}

} // namespace kz
