/*
 * Passes tracking events and revenue to the bridge as dictionaries. Each public call sets its
 * "method" and shares send() for the event name, the parameters and the dispatch.
 */
#include "KZAdjustIo.h"

#include "KZFormat.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"

namespace kz {

namespace {

pf::Dictionary* parametersDictionary(const Json::Value& parameters)
{
    pf::Dictionary* dict = pf::Dictionary::create();
    if (!parameters.isObject()) {
        kz::log("KZAdjustIo: parameters are not an object; an empty set is sent");
        return dict;
    }
    // By JSON conversion rules the number 5 is sent as "5" and a null member as an empty text,
    // while a member holding [1] is logged and skipped; the remaining members still go out.
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        const Json::Value& value = *it;
        // Members are meant to be texts; plain scalars still read as text, an
        // array or object cannot and is left out rather than thrown on.
        if (value.isString() || (!value.isArray() && !value.isObject() && value.isConvertibleTo(Json::stringValue)))
            dict->setObject(pf::String::create(value.asString()), it.name());
        else
            kz::log("KZAdjustIo: parameter \"%s\" is not a text; left out", it.name().c_str());
    }
    return dict;
}

void send(pf::Dictionary* params, const char* event, const Json::Value& parameters)
{
    // A null event or null parameters leave their key out altogether, whereas parameters of
    // another non-object type are sent as an empty dictionary.
    if (event) params->setObject(pf::String::create(event), "event");
    if (!parameters.isNull()) params->setObject(parametersDictionary(parameters), "parameters");
    pf::JavaBridge::shared()->send(KZAdjustIo::kChannel, params);
}

} // namespace

void KZAdjustIo::trackEvent(const char* event, const Json::Value& parameters)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("trackEvent"), "method");
    send(params, event, parameters);
}

void KZAdjustIo::trackRevenue(double amount, const char* event, const Json::Value& parameters)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("trackRevenue"), "method");
    // Revenue travels as text with six decimals, so 1.5 becomes "1.500000".
    params->setObject(pf::String::create(kz::createWithFormat("%f", amount)), "revenue");
    send(params, event, parameters);
}

} // namespace kz
