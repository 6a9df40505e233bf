#include "KZFormat.h"

#include <android/log.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kz {

namespace {

constexpr std::size_t kFormatBufferSize = 102400;
constexpr std::size_t kSmallBufferSize = 256;
constexpr std::size_t kLogBufferSize = 16384;
constexpr const char* kLogTag = "Framework debug info";

} // namespace

std::string createWithFormat(const char* format, ...)
{
    if (!format) return std::string();
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // Most texts are short: a stack buffer spares them the large block, which
    // only a text that does not fit needs (and which cuts it where it always has).
    char small[kSmallBufferSize];
    const int written = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string result;
    if (written > 0 && static_cast<std::size_t>(written) < sizeof small) {
        result = small;
    } else if (written > 0) {
        // Heap, not stack: the buffer is too large for the smaller thread stacks.
        if (char* buffer = static_cast<char*>(std::malloc(kFormatBufferSize))) {
            std::vsnprintf(buffer, kFormatBufferSize, format, again);
            result = buffer;
            std::free(buffer);
        }
    }
    va_end(again);
    return result;
}

void log(const char* format, ...)
{
    if (!format) return;
    char* buffer = static_cast<char*>(std::malloc(kLogBufferSize));
    if (!buffer) return;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, kLogBufferSize, format, args);
    va_end(args);
    if (written < 0) buffer[0] = '\0';
    // "%s" so that the formatted text is never taken for a format again.
    __android_log_print(ANDROID_LOG_DEBUG, kLogTag, "%s", buffer);
    std::free(buffer);
}

const char* boolToString(bool flag)
{
    return flag ? "true" : "false";
}

} // namespace kz
