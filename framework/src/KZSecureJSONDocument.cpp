/*
 * Keeps a JSON tree in a file together with a hash line computed from the text and a key. load()
 * recognises the file's form, cuts off the hash line, compares it and parses the rest; a mismatch
 * marks the document as suspect but does not stop the load. save() writes the tree as compact
 * text, buildFileBytes adds the hash line and the optional binary wrapping, and
 * writeFileAtomically puts the result in place through a locked temporary file and a rename.
 * Loading and access to the mutable tree renew a revision number. The documents share the hooks
 * and the revision clock, and are meant for the main thread.
 */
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
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kz {

namespace {

// A static inside a function is built at the first call, so the hook can be set or read whatever
// the order of static initialization. It is shared by all documents.
KZSecureJSONDocument::BeforeRenameHook& beforeRenameHook()
{
    static KZSecureJSONDocument::BeforeRenameHook hook;
    return hook;
}

KZSecureJSONDocument::SaveOutcomeHook& saveOutcomeHook()
{
    static KZSecureJSONDocument::SaveOutcomeHook hook;
    return hook;
}

// Saving "save.json" goes through a name such as "save.json.tmp-a1B2c3"; the cleaner finds
// leftovers by this suffix and the length of the tag.
constexpr char kTemporarySuffix[] = ".tmp-";
// mkostemp's XXXXXX.
constexpr std::size_t kTemporaryTagLength = 6;

constexpr char kBinaryMarker[2] = {'v', '2'};

// The lowest byte comes first: 10 02 00 00 in hex is 16 + 2 * 256 = 528. Bytes past the end count
// as zero.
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
    // Returning here also keeps the subtraction below from wrapping round.
    if (start >= bytes.size()) return std::string();
    std::size_t length = readLittleEndian32(bytes, at);
    // A length larger than the rest of the file, as in a truncated one, is cut down instead of
    // failing; the hash comparison in load() then judges the content.
    if (length > bytes.size() - start) length = bytes.size() - start;
    return bytes.substr(start, length);
}

// Its own inverse: load() uses it to undo what buildFileBytes does to the content.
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
    // fread returns 0 both at the end of the file and on an error, so the two are told apart here;
    // `out` is changed only after a full read.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    out.swap(bytes);
    return true;
}

// write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
// where it stopped. On failure errno is left for the caller to report.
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

// "/a/b.json" gives "/a", "/b.json" gives "/" and "b.json" gives ".", so the result can be opened
// as a folder in each case.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string reasonOf(int error)
{
    return error ? std::strerror(error) : "no reason given";
}

// Declared ahead because the two container converters and this function call each other.
bool engineToJson(const pf::Ref* object, Json::Value& out);

// Stops at the first null element. An element of an unsupported type is left out, so those after
// it move up: "a", unsupported, 3 becomes ["a", 3].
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
        // JSON keys are text, so the integer key 12 is stored as "12".
        const std::string key =
            dictionary->keyType() == pf::Dictionary::KeyType::Int ? std::to_string(element.intKey) : element.strKey;
        out[key] = converted;
    }
}

// Converts by the object's dynamic type. Null or an unsupported type gives false and leaves `out`
// alone; containers convert recursively and succeed even when some of their elements are dropped.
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

// The two parts of the path are joined as they are, so a directory needs its trailing slash.
// Nothing is read from disk until load().
KZSecureJSONDocument::KZSecureJSONDocument(const std::string& fileName, const std::string& directory,
                                           const std::string& hashKey)
    : m_root(std::make_unique<Json::Value>()), m_hashKey(hashKey), m_filePath(directory + fileName),
      m_folderPath(folderOf(m_filePath))
{
    touchTree();
}

KZSecureJSONDocument::~KZSecureJSONDocument() = default;

// False means that the file could not be read, and the tree and flags are then unchanged. A file
// that was read but holds no valid JSON gives true, with a null tree and m_isUnreadable set, so
// callers have to check that flag as well.
bool KZSecureJSONDocument::load()
{
    removeStaleTemporaryFiles();
    std::string bytes;
    if (!readWholeFile(m_filePath, bytes)) return false;

    std::string content;
    // Compact output of an object with members starts with {" and a styled one with { and a
    // newline, so two bytes tell the text form apart.
    const bool textForm = bytes.size() >= 2 && bytes[0] == '{' && (bytes[1] == '\n' || bytes[1] == '"');
    if (textForm) {
        content.swap(bytes);
    } else if (bytes.size() >= 2 && bytes[0] == kBinaryMarker[0] && bytes[1] == kBinaryMarker[1]) {
        // The length stands at byte 2, after the marker, and the content starts at byte 6. Marker
        // and length are not inverted, so they are read before the inversion.
        content = lengthPrefixedContent(bytes, 2);
        invertBytes(content);
    } else {
        // Files of the first releases: a bare length and the plain content.
        content = lengthPrefixedContent(bytes, 0);
    }

    // Cut at the last newline: the JSON text before it, the stored line after.
    std::string storedLine;
    // The last newline is the one the save added. FastWriter ends its text with a newline too, so
    // {"a":1} is followed by two newlines and the hash, and cutting at the second gives back
    // exactly the text that was hashed.
    const std::size_t lastNewline = content.find_last_of('\n');
    if (lastNewline == std::string::npos) {
        // Without a newline the whole content counts as the hash line and the JSON text is left
        // empty.
        storedLine.swap(content);
    } else {
        storedLine = content.substr(lastNewline + 1);
        content.resize(lastNewline);
    }
    const std::string& jsonText = content;

    std::string expected;
    // Text first, then key: the same order in which buildFileBytes feeds the hash.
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
        // Throws away whatever a failed parse had built, so the document ends up with a null tree
        // instead of a partial one.
        parsed = Json::Value();
    }
    m_isUnreadable = !parsedOk;
    // The root object stays where it is and only its content changes, so a reference from
    // getDocument() now sees the new tree; references to values inside the old one are no longer
    // valid.
    m_root->swap(parsed);
    touchTree();
    return true;
}

bool KZSecureJSONDocument::setUnreadableFileAside()
{
    const std::string copy = getUnreadableCopyPath();
    // rename replaces a file that already has the copy's name, so an earlier copy set aside there
    // is lost.
    if (std::rename(m_filePath.c_str(), copy.c_str()) != 0) {
        log("KZSecureJSONDocument: %s cannot be read and cannot be set aside as %s: %s", m_filePath.c_str(),
            copy.c_str(), std::strerror(errno));
        return false;
    }
    log("KZSecureJSONDocument: %s cannot be read; it is kept as %s", m_filePath.c_str(), copy.c_str());
    return true;
}

void KZSecureJSONDocument::removeStaleTemporaryFiles()
{
    // Only a process that was killed leaves such files, so the first touch of
    // the document finds them all; later saves (a queue's, several a
    // second) then cost no folder scan.
    if (m_staleFilesRemoved) return;
    // Set before the scan, so a folder that cannot be opened is not tried again at each save.
    m_staleFilesRemoved = true;
    const std::string folder = folderOf(m_filePath);
    const std::string prefix = nameOf(m_filePath) + kTemporarySuffix;
    DIR* entries = ::opendir(folder.c_str());
    if (!entries) return;
    // Names are collected first and removed after the folder is closed, so that no entry is
    // deleted while the listing is still being read.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        // The length must match exactly, so a longer name that merely starts the same way is left
        // alone.
        if (name.size() == prefix.size() + kTemporaryTagLength && name.compare(0, prefix.size(), prefix) == 0)
            stale.push_back(folder + "/" + name);
    }
    ::closedir(entries);
    for (const std::string& path : stale) {
        // A writer holds its temporary file locked until the rename, so a file
        // nobody holds was left by a save that was killed.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // A file that has vanished meanwhile or a symbolic link, which O_NOFOLLOW refuses, is
        // skipped.
        if (fd < 0) continue;
        // LOCK_NB makes this fail at once, instead of waiting, while another writer holds the
        // lock. The file is unlinked with the lock still held.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (::unlink(path.c_str()) == 0)
                log("KZSecureJSONDocument: removed %s, left by a save that did not finish", path.c_str());
            else
                log("KZSecureJSONDocument: cannot remove %s: %s", path.c_str(), std::strerror(errno));
        }
        ::close(fd);
    }
}

// An empty function switches the hook off. A hook that returns false makes the save fail just
// before the rename.
void KZSecureJSONDocument::setBeforeRenameHookForTesting(BeforeRenameHook hook)
{
    beforeRenameHook() = std::move(hook);
}

// Called after each save with the path and the failure text, which is empty on success.
void KZSecureJSONDocument::setSaveOutcomeHookForTesting(SaveOutcomeHook hook)
{
    saveOutcomeHook() = std::move(hook);
}

bool KZSecureJSONDocument::save()
{
    std::string text;
    getValueAsString(*m_root, text, false);
    return saveText(text);
}

// Takes the text as it is, without comparing it with the tree. It should be in FastWriter's
// compact form, since load() knows a text file by its first two bytes.
bool KZSecureJSONDocument::saveText(const std::string& compactText)
{
    removeStaleTemporaryFiles();
    std::string failure;
    if (!buildFileBytes(compactText, m_fileBytes))
        failure = "the document is too large for its file";
    else
        failure = writeFileAtomically(m_fileBytes);
    // The tree stays as it is, so the owner's next save writes it again.
    m_isWritePending = !failure.empty();
    if (m_isWritePending) log("KZSecureJSONDocument: saving %s failed: %s", m_filePath.c_str(), failure.c_str());
    // A copy: the hook may replace itself while it runs.
    if (const SaveOutcomeHook hook = saveOutcomeHook()) hook(m_filePath, failure);
    return !m_isWritePending;
}

bool KZSecureJSONDocument::buildFileBytes(const std::string& text, std::string& bytes) const
{
    // The text, a line end and the hash line of text and key, built in place:
    // no concatenated copies.
    SHA1 sha;
    // Feeding text and key one after the other gives the same hash as their concatenation, which
    // is what load() computes.
    sha.input(text);
    sha.input(m_hashKey);
    unsigned int words[5];
    sha.result(words);
    // A 32-bit word has at most 10 digits, as in 4294967295, plus the terminator. Each number
    // overwrites the terminator of the one before, and hashLength does not count the last one.
    char hash[5 * 11];
    std::size_t hashLength = 0;
    for (unsigned int word : words)
        hashLength += static_cast<std::size_t>(std::snprintf(hash + hashLength, 11, "%u", word));
    const std::size_t contentLength = text.size() + 1 + hashLength;

    bytes.clear();
    if (m_isDataSavedAsBinary) {
        // The length field has four bytes, so a larger content could not be described by it.
        // Returning here leaves the file on disk untouched.
        if (contentLength > UINT32_MAX) {
            log("KZSecureJSONDocument: %s is too large to save", m_filePath.c_str());
            return false;
        }
        bytes.reserve(sizeof kBinaryMarker + 4 + contentLength);
        bytes.append(kBinaryMarker, sizeof kBinaryMarker);
        // Written lowest byte first, as readLittleEndian32 expects: 528 becomes 10 02 00 00 in
        // hex.
        const std::uint32_t length = static_cast<std::uint32_t>(contentLength);
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((length >> (8 * i)) & 0xFFu);
    } else {
        bytes.reserve(contentLength);
    }
    // Marks where the inversion begins, past the marker and length that load() needs in plain
    // form.
    const std::size_t contentStart = bytes.size();
    bytes.append(text);
    bytes += '\n';
    bytes.append(hash, hashLength);
    if (m_isDataSavedAsBinary)
        for (std::size_t i = contentStart; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(~static_cast<unsigned char>(bytes[i]));
    return true;
}

// Returns an empty string on success, otherwise the reason. Up to the rename a failure leaves the
// old file as it was; after it the new file is already in place, and a failed folder sync is still
// reported so that the owner writes again.
std::string KZSecureJSONDocument::writeFileAtomically(const std::string& bytes)
{
    // errno is read before any text is built: an allocation may change it.
    auto because = [](const char* what) {
        const int error = errno;
        return std::string(what) + ": " + reasonOf(error);
    };
    // Same folder, so the rename cannot cross file systems; a name of its
    // own, so another writer of the path cannot rename this half-written file.
    std::string& tempPath = m_tempPath;
    tempPath.assign(m_filePath).append(kTemporarySuffix).append(kTemporaryTagLength, 'X');
    // mkostemp replaces the six X's in the string itself, so from here on tempPath holds the real
    // name.
    const int fd = ::mkostemp(&tempPath[0], O_CLOEXEC);
    if (fd < 0) return because("cannot make a temporary file next to it");
    // Open and locked until the file is renamed or removed: the mark of a
    // live writer, which a cleaner of stale files leaves alone.
    ::flock(fd, LOCK_EX);
    // The data is synced before the rename; otherwise a crash could leave the final name pointing
    // at content that never reached the disk.
    std::string failure;
    if (!writeAll(fd, bytes.data(), bytes.size()))
        failure = because("writing the temporary file");
    else if (::fsync(fd) != 0)
        failure = because("syncing the temporary file");
    if (failure.empty()) {
        // A copy: the hook may replace itself while it runs.
        if (const BeforeRenameHook hook = beforeRenameHook()) {
            // Cleared so that a hook which sets no errno yields "no reason given" rather than an
            // error left over from earlier.
            errno = 0;
            if (!hook(tempPath)) failure = because("stopped before the rename");
        }
    }
    // rename replaces the target in one step, so a reader opens either the old file or the
    // complete new one.
    if (failure.empty() && std::rename(tempPath.c_str(), m_filePath.c_str()) != 0)
        failure = because("cannot replace it");
    if (!failure.empty()) ::unlink(tempPath.c_str());
    // The bytes are synced already: closing can lose nothing more.
    ::close(fd);
    if (!failure.empty()) return failure;

    // Makes the rename itself durable.
    const int dirFd = ::open(m_folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return because("cannot open its folder to sync it");
    if (::fsync(dirFd) != 0) failure = because("syncing its folder");
    ::close(dirFd);
    return failure;
}

// One clock serves all documents, so no two revisions are equal, even across documents: if one
// gets 7, the next change anywhere gets 8.
void KZSecureJSONDocument::touchTree()
{
    // Main thread only, like every use of the documents.
    static unsigned long long s_clock = 0;
    m_treeRevision = ++s_clock;
}

// Counts as a change even when the caller only reads, because writes through the reference cannot
// be seen. Code that keeps the reference has to call this again for a later change to show in the
// revision.
Json::Value& KZSecureJSONDocument::getDocument()
{
    touchTree();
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
    touchTree();
}

bool KZSecureJSONDocument::doesSaveFileExist() const
{
    // Tests by opening for reading, so a file that exists but may not be read counts as missing.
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

// Writes the five words in decimal with neither padding nor separators, so 12 followed by 7 reads
// "127". buildFileBytes formats its hash line on its own, and the two must stay alike or saved
// files will load as suspect.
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

// An array ignores the key and appends; an object replaces the value already under the key. Any
// other container gives false and stays unchanged.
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
    // Asking for membership tells a missing key from a stored null: the first gives false and
    // leaves `out` alone, the second gives true and a null value.
    if (!container.isObject() || !container.isMember(key)) return false;
    out = container[key];
    return true;
}

bool KZSecureJSONDocument::setEngineStringForKey(Json::Value& container, const std::string& key,
                                                 const pf::String* value)
{
    Json::Value converted;
    // Converted before the container is touched, so a null pointer gives false and changes
    // nothing.
    if (!engineToJson(value, converted)) return false;
    return setValueForKey(container, key, converted);
}

// Gives true even when some elements could not be converted; they are just absent from the stored
// array. Into an array container the whole array goes as one nested element.
bool KZSecureJSONDocument::setEngineArrayForKey(Json::Value& container, const std::string& key, const pf::Array* value)
{
    Json::Value converted;
    if (!engineToJson(value, converted)) return false;
    return setValueForKey(container, key, converted);
}

// Entries that cannot be converted are left out without affecting the result, and a null
// dictionary gives false.
bool KZSecureJSONDocument::setEngineDictionaryForKey(Json::Value& container, const std::string& key,
                                                     const pf::Dictionary* value)
{
    Json::Value converted;
    if (!engineToJson(value, converted)) return false;
    return setValueForKey(container, key, converted);
}

} // namespace kz
