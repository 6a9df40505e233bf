/*
 * Looks up optional members of a server reply and checks their kind before converting them, so a
 * missing or mistyped value becomes a default.
 */
#include "adserver/KZAdServerJson.h"

#include <cstring>

namespace kz {
namespace adjson {

const Json::Value& member(const Json::Value& json, const char* key)
{
    // Static, so the returned reference stays valid after the call.
    static const Json::Value kNull;
    if (!json.isObject()) return kNull;
    const Json::Value* found = json.find(key, key + std::strlen(key));
    return found ? *found : kNull;
}

bool text(const Json::Value& json, const char* key, std::string& out)
{
    const Json::Value& value = member(json, key);
    if (!value.isString()) return false;
    out = value.asString();
    return true;
}

std::string nonEmptyText(const Json::Value& json, const char* key)
{
    std::string out;
    // A failed read leaves out untouched, hence empty.
    text(json, key, out);
    return out;
}

long long integer(const Json::Value& json, const char* key)
{
    const Json::Value& value = member(json, key);
    // The range check comes first because asInt64 throws on values it cannot hold.
    return value.isInt64() ? static_cast<long long>(value.asInt64()) : 0;
}

} // namespace adjson
} // namespace kz
