#pragma once
// Kind-checked reads of JSON members. The save file, the server configuration
// and cloud replies come from outside: a member of the wrong kind is treated
// as absent (one log line naming where it was read), never thrown on.

#include <json/value.h>

#include <string>

class JsonFields {
public:
    // The member, or null when the container is not an object or lacks it.
    static const Json::Value& member(const Json::Value& container, const char* key);
    static bool has(const Json::Value& container, const char* key);

    // The `where` of reads from a file, "<reader>: <path>": every line about
    // what a loaded save held names the file, so a repair is never silent.
    static std::string inFile(const char* reader, const std::string& path);

    // Each answers false, leaving `out` unchanged, when the member is absent,
    // null or of a kind that does not convert; a wrong kind is logged.
    static bool readInt(const Json::Value& container, const char* key, int& out, const char* where);
    static bool readUInt(const Json::Value& container, const char* key, unsigned int& out, const char* where);
    static bool readBool(const Json::Value& container, const char* key, bool& out, const char* where);
    static bool readFloat(const Json::Value& container, const char* key, float& out, const char* where);
    static bool readString(const Json::Value& container, const char* key, std::string& out, const char* where);

    // The member as an object to write into: a container or member of
    // another kind is replaced by an empty object (logged), so writes never
    // throw.
    static Json::Value& objectMember(Json::Value& container, const char* key, const char* where);

    // A price, count or level from outside must be a JSON integer from 0 to
    // INT_MAX: a text, null, real, boolean, list or out-of-range number would
    // otherwise read as some amount and mint or destroy currency. Nothing is
    // logged here; the caller names what the amount belonged to.
    enum class Amount { kAbsent, kValid, kInvalid };
    static Amount readAmount(const Json::Value& container, const char* key, int& out);
    static bool isAmount(const Json::Value& value);

    // The same check on a value itself (a list element).
    static bool asInt(const Json::Value& value, int& out, const char* where);

    // Defaults for the common "absent reads as" cases.
    static int intOr(const Json::Value& container, const char* key, int fallback, const char* where);
    static bool boolOr(const Json::Value& container, const char* key, bool fallback, const char* where);
    static float floatOr(const Json::Value& container, const char* key, float fallback, const char* where);
    static std::string stringOr(const Json::Value& container, const char* key, const std::string& fallback,
                                const char* where);
};
