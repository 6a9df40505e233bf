#pragma once
// A fresh folder under the system temp dir, removed with its contents.

#include <filesystem>
#include <string>

namespace bimtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder with a trailing "/", as writable-folder paths are used.
    std::string slashPath() const { return m_path.string() + "/"; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The repository root and build folder, as the test runner passes them.
std::string sourceDir();
std::string binaryDir();

} // namespace bimtest
