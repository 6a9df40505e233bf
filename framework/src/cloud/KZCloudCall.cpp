#include "KZCloudCall.h"

#include "KZStringUtils.h"

#include <string>

namespace kz {

namespace {

// The service reads form values as text; kinds it has no text form for go
// out empty rather than in some guessed form.
std::string formValueText(const Json::Value& value)
{
    switch (value.type()) {
    case Json::intValue:
        return std::to_string(value.asLargestInt());
    case Json::stringValue:
        return value.asString();
    case Json::booleanValue:
        return value.asBool() ? "1" : "0";
    default:
        return std::string();
    }
}

} // namespace

KZCloudCall::KZCloudCall(const std::string& method, const Json::Value& params, const KZCloudCallback& callback)
    : method(method), params(params), callback(callback)
{
}

KZCloudCall::KZCloudCall(const std::string& method, const Json::Value& params) : method(method), params(params) {}

KZCloudCall::CallType KZCloudCall::getType() const
{
    return type;
}

void KZCloudCall::setType(CallType value)
{
    type = value;
}

bool KZCloudCall::getIsVolatile() const
{
    return isVolatile;
}

void KZCloudCall::setIsVolatile(bool value)
{
    isVolatile = value;
}

const std::string& KZCloudCall::getMethod() const
{
    return method;
}

const Json::Value& KZCloudCall::getParams() const
{
    return params;
}

const KZCloudCallback& KZCloudCall::getCallback() const
{
    return callback;
}

bool KZCloudCall::getIsSaved() const
{
    return isSaved;
}

void KZCloudCall::setIsSaved(bool value)
{
    isSaved = value;
}

bool KZCloudCall::getIsDone() const
{
    return isDone;
}

void KZCloudCall::markAsDone()
{
    isDone = true;
}

std::string KZCloudCall::convertParametersForSingleRequest() const
{
    std::string data = "method=" + method;
    // A reloaded queue file may hold any kind here; only objects have members.
    if (!params.isObject()) return data;
    for (Json::Value::const_iterator it = params.begin(); it != params.end(); ++it) {
        std::string text = formValueText(*it);
        escapeValue(text);
        data += "&";
        data += it.name();
        data += "=";
        data += text;
    }
    return data;
}

Json::Value KZCloudCall::convertParametersForBatchRequest() const
{
    Json::Value object(Json::objectValue);
    object["method"] = method;
    object["params"] = params;
    return object;
}

} // namespace kz
