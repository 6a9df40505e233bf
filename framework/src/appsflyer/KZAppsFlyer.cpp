/*
 * Packs one event into a dictionary of texts, with "method" set to "notify" for the Java side to
 * tell the request by, and sends it without registering for an answer.
 */
#include "KZAppsFlyer.h"

#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"

namespace kz {

void KZAppsFlyer::notify(const std::string& appId, const std::string& event, const std::string& value)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("notify"), "method");
    params->setObject(pf::String::create(appId), "appId");
    params->setObject(pf::String::create(event), "event");
    params->setObject(pf::String::create(value), "value");
    pf::JavaBridge::shared()->send(kChannel, params);
}

} // namespace kz
