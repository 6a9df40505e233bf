#pragma once
// Resolves resource names through the search paths and reads whole files.
// Reads and lookups are safe from the loader thread; the writable folders are
// where the game keeps its documents.

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace pf {

class FileUtils {
public:
    static FileUtils* shared();

    // The folder relative resource names start from, made absolute; "" means
    // the current directory.
    void setResourceRoot(const std::string& root);
    std::string getResourceRoot() const;

    // Both setters drop the resolution cache.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    std::vector<std::string> getSearchPaths() const;

    // An existing absolute path, else root + each search path + name in order,
    // else root + name. Returns the name unchanged when nothing exists.
    std::string fullPathForFilename(const std::string& name);
    // The file next to relativeTo (same folder), or file itself when absolute.
    std::string fullPathFromRelativeFile(const std::string& file, const std::string& relativeTo) const;

    // Whole-file read into a new buffer the caller delete[]s; null and size 0
    // when the file cannot be read. The path goes through fullPathForFilename.
    unsigned char* getFileData(const std::string& path, const char* mode, unsigned long* size);
    // The same read into a vector; false when the file cannot be read.
    bool readFile(const std::string& path, std::vector<unsigned char>& out);

    bool isFileExist(const std::string& path);
    static bool isAbsolutePath(const std::string& path);

    // Always ends with "/"; the folder is created on first use.
    std::string getWritablePath();
    void setWritablePath(const std::string& path);
    // The folder an older build kept its documents in.
    std::string getOldWritablePath();
    void setOldWritablePath(const std::string& path);

    void purgeCachedEntries();

private:
    FileUtils();
    void resetDefaults();
    std::string resolveLocked(const std::string& name) const;

    mutable std::mutex m_mutex;
    std::string m_root;
    std::vector<std::string> m_searchPaths;
    std::unordered_map<std::string, std::string> m_cache;
    std::string m_writablePath;
    std::string m_oldWritablePath;
};

} // namespace pf
