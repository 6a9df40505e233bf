#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

// CMake passes the real folders; ctest's discovered tests get only the first
// variable of a multi-variable ENVIRONMENT property, so the build bakes them in.
#ifndef BIM_DEFAULT_SOURCE_DIR
#define BIM_DEFAULT_SOURCE_DIR "."
#endif
#ifndef BIM_DEFAULT_BINARY_DIR
#define BIM_DEFAULT_BINARY_DIR "build"
#endif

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
    return dir ? dir : BIM_DEFAULT_SOURCE_DIR;
}

std::string binaryDir()
{
    const char* dir = std::getenv("BIM_BINARY_DIR");
    return dir ? dir : BIM_DEFAULT_BINARY_DIR;
}

} // namespace bimtest
