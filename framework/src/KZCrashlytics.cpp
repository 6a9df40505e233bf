#include "KZCrashlytics.h"

#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"

namespace kz {

namespace {

KZCrashlytics* s_sharedCrashlytics = nullptr;

pf::Dictionary* message(const char* method)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create(method), "method");
    return params;
}

void setIfPresent(pf::Dictionary* params, const char* key, const char* value)
{
    if (value) params->setObject(pf::String::create(value), key);
}

} // namespace

KZCrashlytics* KZCrashlytics::sharedManager()
{
    if (!s_sharedCrashlytics) {
        s_sharedCrashlytics = new KZCrashlytics();
        s_sharedCrashlytics->init();
        pf::SingletonRegistry::add(&s_sharedCrashlytics, pf::SingletonRegistry::kServices, [] {
            s_sharedCrashlytics->release();
            s_sharedCrashlytics = nullptr;
        });
    }
    return s_sharedCrashlytics;
}

void KZCrashlytics::log(const char* text)
{
    pf::Dictionary* params = message("log");
    setIfPresent(params, "log", text);
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZCrashlytics::key(const char* key, const char* value)
{
    pf::Dictionary* params = message("key");
    setIfPresent(params, "key", key);
    setIfPresent(params, "value", value);
    pf::JavaBridge::shared()->send(kChannel, params);
}

} // namespace kz
