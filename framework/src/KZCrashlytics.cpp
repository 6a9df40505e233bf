#include "KZCrashlytics.h"

#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"

namespace kz {

namespace {

KZCrashlytics* s_sharedCrashlytics = nullptr;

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

// Breadcrumbs go out as runs play (one per brick laid): written straight
// into the bridge's buffer rather than through a dictionary of their own.
void KZCrashlytics::log(const char* text)
{
    pf::JavaBridge::shared()->sendTexts(kChannel, {{"method", "log"}, {"log", text}});
}

void KZCrashlytics::key(const char* key, const char* value)
{
    pf::JavaBridge::shared()->sendTexts(kChannel, {{"method", "key"}, {"key", key}, {"value", value}});
}

} // namespace kz
