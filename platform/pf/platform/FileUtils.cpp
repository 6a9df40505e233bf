#include "pf/platform/FileUtils.h"

#include "pf/base/Log.h"
#include "pf/test/Harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace pf {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Relative roots become absolute, so a found file always has a path apart
// from its name and callers can tell "found" from "returned unchanged".
std::string absoluteRoot(const std::string& root)
{
    std::error_code ec;
    fs::path base = root.empty() ? fs::current_path(ec) : fs::absolute(root, ec);
    if (ec) return withSlash(root);
    return withSlash(base.lexically_normal().string());
}

std::string defaultFolder(const char* stem)
{
    return (fs::temp_directory_path() / (std::string(stem) + std::to_string(getpid()))).string() + "/";
}

std::string ensureFolder(const std::string& path)
{
    // Asked for on every picture lookup: an existing folder costs one stat.
    struct stat info;
    if (!path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return path;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) pf::log("FileUtils: cannot create folder %s: %s", path.c_str(), ec.message().c_str());
    return path;
}

} // namespace

FileUtils* FileUtils::shared()
{
    // Kept alive for the process so a loader thread never sees it vanish;
    // the harness reset only restores the defaults.
    static FileUtils instance;
    static std::atomic<bool> registered{false};
    if (!registered.exchange(true)) {
        SingletonRegistry::add(&instance, SingletonRegistry::kServices, [] {
            instance.resetDefaults();
            registered = false;
        });
    }
    return &instance;
}

FileUtils::FileUtils()
{
    resetDefaults();
}

void FileUtils::resetDefaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_root = absoluteRoot("");
    m_searchPaths.clear();
    m_cache.clear();
    m_writablePath = defaultFolder("pf-writable-");
    m_oldWritablePath = defaultFolder("pf-old-writable-");
}

void FileUtils::setResourceRoot(const std::string& root)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_root = absoluteRoot(root);
    m_cache.clear();
}

std::string FileUtils::getResourceRoot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_root;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths = paths;
    m_cache.clear();
}

void FileUtils::addSearchPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths.push_back(path);
    m_cache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchPaths;
}

bool FileUtils::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string FileUtils::resolveLocked(const std::string& name) const
{
    if (isAbsolutePath(name)) return isRegularFile(name) ? name : std::string();
    for (const std::string& searchPath : m_searchPaths) {
        std::string folder = isAbsolutePath(searchPath) ? withSlash(searchPath) : m_root + withSlash(searchPath);
        std::string candidate = folder + name;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = m_root + name;
    if (isRegularFile(candidate)) return candidate;
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& name)
{
    if (name.empty()) return name;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto cached = m_cache.find(name);
    if (cached != m_cache.end()) return cached->second;
    std::string found = resolveLocked(name);
    if (found.empty()) return name;
    // One spelling per file, so "a/../b.png" and "b.png" share cache entries.
    found = fs::path(found).lexically_normal().string();
    // Only hits are cached: a file written later must still be found.
    m_cache.emplace(name, found);
    return found;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& file, const std::string& relativeTo) const
{
    if (isAbsolutePath(file)) return file;
    std::size_t slash = relativeTo.rfind('/');
    if (slash == std::string::npos) return file;
    return relativeTo.substr(0, slash + 1) + file;
}

bool FileUtils::readFile(const std::string& path, std::vector<unsigned char>& out)
{
    out.clear();
    if (path.empty()) return false;
    std::string full = fullPathForFilename(path);
    std::FILE* file = std::fopen(full.c_str(), "rb");
    if (!file) return false;
    // One allocation for the usual case; the chunked read still copes with a file that changes size.
    std::error_code sizeError;
    const auto expected = fs::file_size(full, sizeError);
    if (!sizeError) out.reserve(static_cast<std::size_t>(expected));
    bool ok = true;
    unsigned char chunk[16384];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    if (std::ferror(file)) ok = false;
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

unsigned char* FileUtils::getFileData(const std::string& path, const char* mode, unsigned long* size)
{
    if (size) *size = 0;
    // Only binary reads exist here; a text mode reads the same bytes on this platform.
    (void)mode;
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        pf::log("FileUtils: cannot read %s", path.c_str());
        return nullptr;
    }
    // An empty file still yields a buffer, so callers can tell it from a missing one.
    auto* buffer = new unsigned char[bytes.size() + 1];
    std::copy(bytes.begin(), bytes.end(), buffer);
    buffer[bytes.size()] = 0;
    if (size) *size = static_cast<unsigned long>(bytes.size());
    return buffer;
}

bool FileUtils::isFileExist(const std::string& path)
{
    if (path.empty()) return false;
    if (isAbsolutePath(path)) return isRegularFile(path);
    return isRegularFile(fullPathForFilename(path));
}

std::string FileUtils::getWritablePath()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ensureFolder(m_writablePath);
}

void FileUtils::setWritablePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = withSlash(path);
}

std::string FileUtils::getOldWritablePath()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ensureFolder(m_oldWritablePath);
}

void FileUtils::setOldWritablePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_oldWritablePath = withSlash(path);
}

void FileUtils::purgeCachedEntries()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cache.clear();
}

} // namespace pf
