#pragma once
// printf-style formatting into a text and the framework's debug log, which
// writes to the Android log at debug priority.

#include <string>

namespace kz {

// Formats into a 102400-byte working buffer: longer output is cut at 102399
// characters; an empty text when the buffer cannot be had.
std::string createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into a 16384-byte buffer (cut at 16383 characters) and writes it
// under the tag "Framework debug info"; nothing is written when the buffer
// cannot be had.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

const char* boolToString(bool flag);

} // namespace kz
