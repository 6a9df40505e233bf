#pragma once
// Kind-checked reads of parsed JSON data files: jsoncpp asserts (throws) on a
// wrong-kind conversion, and data files may be damaged, so each read falls
// back (with a log line for a value of the wrong kind) instead.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/value.h>
#pragma GCC diagnostic pop

#include <string>

namespace vantelo_mzk {

class JsonFields {
public:
    // The member, or the null value when `value` is not an object or has none.
    static const Json::Value& member(const Json::Value& value, const char* key);
    static bool has(const Json::Value& value, const char* key) { return !member(value, key).isNull(); }
    // The member when it is an array, else an empty array (safe to iterate).
    static const Json::Value& array(const Json::Value& value, const char* key);
    // True (and `out` set) when the member is a text.
    static bool text(const Json::Value& value, const char* key, std::string& out);
    static int integer(const Json::Value& value, const char* key, int fallback = 0);
    static float number(const Json::Value& value, const char* key, float fallback = 0.0f);
    // Booleans, and numbers other than 0, are true.
    static bool flag(const Json::Value& value, const char* key, bool fallback = false);
};

} // namespace vantelo_mzk
