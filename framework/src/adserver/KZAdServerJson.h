#pragma once
// Reads of the ad server's reply that never throw: every key is optional and
// may hold any kind of value.

#include <json/json.h>

#include <string>

namespace kz {
namespace adjson {

// The member, or a null value when the reply is no object or lacks the key.
const Json::Value& member(const Json::Value& json, const char* key);
// True, with the text, when the member is a text.
bool text(const Json::Value& json, const char* key, std::string& out);
// A non-empty text, else "".
std::string nonEmptyText(const Json::Value& json, const char* key);
// The member as an integer, 0 when it is none.
long long integer(const Json::Value& json, const char* key);

} // namespace adjson
} // namespace kz
