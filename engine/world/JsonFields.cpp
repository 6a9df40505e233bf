/*
 * Looks fields up through member(), which turns a missing key, a null key pointer or a non-object
 * parent into jsoncpp's null value, so the typed reads test a single absent case. They return the
 * fallback silently for null, a JSON null included, and log before falling back when the kind is
 * wrong.
 */
#include "world/JsonFields.h"

#include "pf/base/Log.h"

#include <cstring>

namespace vantelo_mzk {

const Json::Value& JsonFields::member(const Json::Value& value, const char* key)
{
    if (!value.isObject() || !key) return Json::Value::nullSingleton();
    const Json::Value* found = value.find(key, key + std::strlen(key));
    return found ? *found : Json::Value::nullSingleton();
}

const Json::Value& JsonFields::array(const Json::Value& value, const char* key)
{
    // Static because a reference is returned; a local array would be gone before the caller
    // iterates it.
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& field = member(value, key);
    if (field.isArray()) return field;
    if (!field.isNull()) pf::log("JSON: \"%s\" is not a list, ignored", key);
    return empty;
}

// `out` keeps its previous value on false, so a caller can preset a default.
bool JsonFields::text(const Json::Value& value, const char* key, std::string& out)
{
    const Json::Value& field = member(value, key);
    if (!field.isString()) {
        if (!field.isNull()) pf::log("JSON: \"%s\" is not a text, ignored", key);
        return false;
    }
    out = field.asString();
    return true;
}

int JsonFields::integer(const Json::Value& value, const char* key, int fallback)
{
    const Json::Value& field = member(value, key);
    if (field.isNull()) return fallback;
    // A real with a whole value passes too: 3.0 reads as 3, while 3.5 and 3000000000 give the
    // fallback.
    if (field.isInt()) return field.asInt();
    pf::log("JSON: \"%s\" is not an integer, %d used", key, fallback);
    return fallback;
}

float JsonFields::number(const Json::Value& value, const char* key, float fallback)
{
    const Json::Value& field = member(value, key);
    if (field.isNull()) return fallback;
    if (field.isNumeric()) return static_cast<float>(field.asDouble());
    pf::log("JSON: \"%s\" is not a number, %g used", key, static_cast<double>(fallback));
    return fallback;
}

bool JsonFields::flag(const Json::Value& value, const char* key, bool fallback)
{
    const Json::Value& field = member(value, key);
    if (field.isNull()) return fallback;
    if (field.isBool()) return field.asBool();
    if (field.isNumeric()) return field.asDouble() != 0.0;
    pf::log("JSON: \"%s\" is not a flag, ignored", key);
    return fallback;
}

} // namespace vantelo_mzk
