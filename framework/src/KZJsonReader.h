#pragma once
// Reads JSON that comes from outside (a service's reply, the Java side's
// answer, a file): whatever the reader refuses or throws on (nesting past its
// stack limit) is one more unreadable text, never an exception.

#include <json/value.h>

#include <string>

namespace kz {

class KZJsonReader {
public:
    // False with `out` null and `errors` (when given) saying why.
    static bool parse(const char* begin, const char* end, Json::Value& out, std::string* errors = nullptr);
    static bool parse(const std::string& text, Json::Value& out, std::string* errors = nullptr);
};

} // namespace kz
