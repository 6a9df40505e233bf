#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace bimtest {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "bimtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string sourceDir()
{
    const char* dir = std::getenv("BIM_SOURCE_DIR");
    return dir ? dir : ".";
}

std::string binaryDir()
{
    const char* dir = std::getenv("BIM_BINARY_DIR");
    return dir ? dir : "build";
}

} // namespace bimtest
