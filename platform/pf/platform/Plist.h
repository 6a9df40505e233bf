#pragma once
// Reader of XML property lists (dict, array, key, string, integer, real,
// true/false) into engine containers: strings become String, integers
// Integer, reals Double, booleans Bool. Parsing is libxml2's.

#include <cstddef>
#include <string>

namespace pf {

class Dictionary;

class Plist {
public:
    // Main thread: an autoreleased dictionary, null when the file is missing
    // or not a plist whose root is a dict.
    static Dictionary* dictionaryWithContentsOfFile(const std::string& path);
    // Any thread: the same, but owned by the caller (+1, never autoreleased),
    // for loader threads.
    static Dictionary* dictionaryWithContentsOfFileThreadSafe(const std::string& path);
    // Owned (+1); `name` is only for log lines.
    static Dictionary* dictionaryWithData(const unsigned char* data, std::size_t length, const std::string& name);
};

} // namespace pf
