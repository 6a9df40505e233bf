/*
 * Packs each rating request as a dictionary whose "method" entry names the action and sends it one
 * way over the rating channel.
 */
#include "KZAppRating.h"

#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"

namespace kz {

namespace {

KZAppRating* s_sharedRating = nullptr;

pf::Dictionary* message(const char* method)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create(method), "method");
    return params;
}

} // namespace

KZAppRating* KZAppRating::getInstance()
{
    if (!s_sharedRating) {
        s_sharedRating = new KZAppRating();
        // The reference from new is given up by this callback, which also clears the pointer, so a
        // getInstance() after the teardown would build a fresh object.
        pf::SingletonRegistry::add(&s_sharedRating, pf::SingletonRegistry::kServices, [] {
            s_sharedRating->release();
            s_sharedRating = nullptr;
        });
    }
    return s_sharedRating;
}

void KZAppRating::logEvent(bool deferPrompt)
{
    pf::Dictionary* params = message("logEvent");
    params->setObject(pf::Bool::create(deferPrompt), "deferPrompt");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZAppRating::promptForRating()
{
    pf::JavaBridge::shared()->send(kChannel, message("promptForRating"));
}

} // namespace kz
