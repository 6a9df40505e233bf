/*
 * Looks members up in JSON of unknown shape and converts them only when jsoncpp can do so without
 * throwing. Lookups go through member(), which answers a shared null for anything absent; usable()
 * then decides whether the value fits the wanted kind and logs it when it does not. The typed
 * readers write their output only after that check, and the fallback forms build on them by
 * passing their own fallback as the output. Amounts take a stricter path that looks at the stored
 * type and logs nothing.
 */
#include "App/JsonFields.h"

#include "KZFormat.h"

#include <climits>

namespace {

// One null that outlives every caller, so member() can return a reference even when nothing was
// found.
const Json::Value& nullValue()
{
    static const Json::Value value;
    return value;
}

const char* kindName(const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue:
        return "null";
    case Json::intValue:
        return "integer";
    case Json::uintValue:
        return "unsigned";
    case Json::realValue:
        return "real";
    case Json::stringValue:
        return "text";
    case Json::booleanValue:
        return "boolean";
    case Json::arrayValue:
        return "array";
    case Json::objectValue:
        return "object";
    }
    return "unknown";
}

// Null is "absent"; anything jsoncpp cannot convert without throwing is a
// wrong kind. Texts are never taken as numbers or flags.
bool usable(const Json::Value& value, Json::ValueType kind, const char* key, const char* where)
{
    // Not logged, because an absent member arrives here as null too.
    if (value.isNull()) return false;
    const bool textForOther = value.isString() && kind != Json::stringValue;
    // Numbers and booleans may convert: for an integer, a real 3.7 passes and reads as 3, and true
    // reads as 1, while 3000000000 is beyond int and is refused.
    if (!textForOther && value.isConvertibleTo(kind)) return true;
    // asInt() passes no key for a list element, so that log line can only name the place.
    if (key && *key) {
        kz::log("%s: \"%s\" holds a %s value, ignored", where ? where : "JSON", key, kindName(value));
    } else {
        kz::log("%s: a %s value in a list, ignored", where ? where : "JSON", kindName(value));
    }
    return false;
}

} // namespace

const Json::Value& JsonFields::member(const Json::Value& container, const char* key)
{
    // The container is checked first because jsoncpp's find() throws on a list, a text or a
    // number.
    if (!container.isObject() || !key) return nullValue();
    const Json::Value* found = container.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : nullValue();
}

// A member that holds null counts as present here, although the readers treat it as absent.
bool JsonFields::has(const Json::Value& container, const char* key)
{
    return container.isObject() && key && container.isMember(key);
}

std::string JsonFields::inFile(const char* reader, const std::string& path)
{
    return std::string(reader ? reader : "JSON") + ": " + path;
}

bool JsonFields::readInt(const Json::Value& container, const char* key, int& out, const char* where)
{
    const Json::Value& value = member(container, key);
    if (!usable(value, Json::intValue, key, where)) return false;
    out = value.asInt();
    return true;
}

bool JsonFields::readUInt(const Json::Value& container, const char* key, unsigned int& out, const char* where)
{
    const Json::Value& value = member(container, key);
    if (!usable(value, Json::uintValue, key, where)) return false;
    out = value.asUInt();
    return true;
}

bool JsonFields::readBool(const Json::Value& container, const char* key, bool& out, const char* where)
{
    const Json::Value& value = member(container, key);
    if (!usable(value, Json::booleanValue, key, where)) return false;
    out = value.asBool();
    return true;
}

bool JsonFields::readFloat(const Json::Value& container, const char* key, float& out, const char* where)
{
    const Json::Value& value = member(container, key);
    if (!usable(value, Json::realValue, key, where)) return false;
    out = value.asFloat();
    return true;
}

bool JsonFields::readString(const Json::Value& container, const char* key, std::string& out, const char* where)
{
    const Json::Value& value = member(container, key);
    if (value.isNull()) return false;
    // Checked directly instead of through usable(), since jsoncpp would convert a number or a
    // boolean: 12 would be accepted and read as "12".
    if (!value.isString()) {
        kz::log("%s: \"%s\" holds a %s value, ignored", where ? where : "JSON", key ? key : "", kindName(value));
        return false;
    }
    out = value.asString();
    return true;
}

Json::Value& JsonFields::objectMember(Json::Value& container, const char* key, const char* where)
{
    // The container has to be an object before it is indexed by key, because operator[] throws on
    // other kinds except null.
    if (!container.isObject()) {
        kz::log("%s: writing \"%s\" into a %s value, made an object", where ? where : "JSON", key, kindName(container));
        container = Json::Value(Json::objectValue);
    }
    Json::Value& value = container[key];
    if (!value.isObject()) {
        // operator[] has just created a missing member as null, so a new key gets its object
        // without a log line.
        if (!value.isNull())
            kz::log("%s: \"%s\" holds a %s value, replaced by an object", where ? where : "JSON", key, kindName(value));
        value = Json::Value(Json::objectValue);
    }
    return value;
}

bool JsonFields::isAmount(const Json::Value& value)
{
    // The stored type is tested rather than isInt(), which would also accept a real such as 5.0.
    // Comparing in the widest integer type means 2147483648 is refused instead of wrapping to a
    // negative number.
    if (value.type() == Json::intValue) return value.asLargestInt() >= 0 && value.asLargestInt() <= INT_MAX;
    if (value.type() == Json::uintValue) return value.asLargestUInt() <= static_cast<Json::LargestUInt>(INT_MAX);
    return false;
}

JsonFields::Amount JsonFields::readAmount(const Json::Value& container, const char* key, int& out)
{
    // has() comes first so that an explicit null is reported as invalid and only a truly missing
    // key as absent. The output is written for a valid amount alone.
    if (!has(container, key)) return Amount::kAbsent;
    const Json::Value& value = member(container, key);
    if (!isAmount(value)) return Amount::kInvalid;
    out = value.asInt();
    return Amount::kValid;
}

bool JsonFields::asInt(const Json::Value& value, int& out, const char* where)
{
    if (!usable(value, Json::intValue, nullptr, where)) return false;
    out = value.asInt();
    return true;
}

// The fallback parameter doubles as the output: readInt() overwrites it only on success. With a
// fallback of 3, a member 7 gives 7, and a member "7" leaves 3.
int JsonFields::intOr(const Json::Value& container, const char* key, int fallback, const char* where)
{
    readInt(container, key, fallback, where);
    return fallback;
}

bool JsonFields::boolOr(const Json::Value& container, const char* key, bool fallback, const char* where)
{
    readBool(container, key, fallback, where);
    return fallback;
}

float JsonFields::floatOr(const Json::Value& container, const char* key, float fallback, const char* where)
{
    readFloat(container, key, fallback, where);
    return fallback;
}

std::string JsonFields::stringOr(const Json::Value& container, const char* key, const std::string& fallback,
                                 const char* where)
{
    std::string out = fallback;
    readString(container, key, out, where);
    return out;
}
