/*
 * Forwards rewarded video requests to the Java side and spreads the resulting events to the
 * registered listeners. The shared manager registers its four callbacks in init, and
 * startWithPubAppID must come before the other requests, which return silently while m_started is
 * false. That flag gates outgoing requests only: events from Java are relayed whatever its state.
 * Each callback releases its reply before any listener runs, so listeners receive at most a plain
 * boolean.
 */
#include "KZVungleManager.h"

#include "KZFormat.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Log.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"
#include "vungle/KZVungleListener.h"

#include <algorithm>

namespace kz {

namespace {

KZVungleManager* s_sharedVungle = nullptr;

pf::Dictionary* message(const char* method)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create(method), "method");
    return params;
}

// Releases the reply the callee owns and reads its "success"; the Java side
// always answers a boolean, anything else is no success.
bool takeSuccess(void* data, const char* callback)
{
    auto* dict = static_cast<pf::Dictionary*>(data);
    const auto* value = dict ? dynamic_cast<const pf::Bool*>(dict->objectForKey("success")) : nullptr;
    // Read before the release below, because the value belongs to the dictionary and may die with
    // it.
    const bool success = value && value->getValue();
    // A reply of false is a normal answer and is not logged; only a missing or non-boolean entry
    // is.
    if (!value) kz::log("KZVungleManager: %s without a boolean \"success\"; taken as false", callback);
    if (dict) dict->release();
    return success;
}

void dropReply(void* data)
{
    if (data) static_cast<pf::Dictionary*>(data)->release();
}

} // namespace

KZVungleManager* KZVungleManager::shareManager()
{
    if (!s_sharedVungle) {
        s_sharedVungle = new KZVungleManager();
        s_sharedVungle->init();
        // Cleanup releases the manager and then clears the pointer, so no later call can return
        // the dead object.
        pf::SingletonRegistry::add(&s_sharedVungle, pf::SingletonRegistry::kServices, [] {
            s_sharedVungle->release();
            s_sharedVungle = nullptr;
        });
    }
    return s_sharedVungle;
}

KZVungleManager::~KZVungleManager()
{
    // Removes all four callbacks by their group name, since they are bound to this object and must
    // not be called after it is gone.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

bool KZVungleManager::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge* bridge = pf::JavaBridge::shared();
    bridge->registerCallback("KZVungleManager::onVideoStartCallback", kCallbackGroup, this,
                             bridge_selector(KZVungleManager::onVideoStartCallback));
    bridge->registerCallback("KZVungleManager::onVideoEndCallback", kCallbackGroup, this,
                             bridge_selector(KZVungleManager::onVideoEndCallback));
    bridge->registerCallback("KZVungleManager::onVideoWatchedCallback", kCallbackGroup, this,
                             bridge_selector(KZVungleManager::onVideoWatchedCallback));
    bridge->registerCallback("KZVungleManager::onVideoAvailableCallback", kCallbackGroup, this,
                             bridge_selector(KZVungleManager::onVideoAvailableCallback));
    return true;
}

void KZVungleManager::addListener(KZVungleListener* listener)
{
    // Null never enters the list, so relay can call its entries unchecked.
    if (listener) m_listeners.push_back(listener);
}

void KZVungleManager::removeListener(KZVungleListener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

void KZVungleManager::startWithPubAppID(const char* appID)
{
    // A second start is ignored even with a different id; to change the id, call stop first.
    if (m_started) return;
    // Set when the request is sent, not when Java confirms it, so further requests may follow at
    // once.
    m_started = true;
    m_appId = appID ? appID : "";
    pf::Dictionary* params = message("startWithPubAppID");
    // Tests the pointer and not m_appId, which is empty for both null and "": null leaves the key
    // out, while "" sends it with empty text.
    if (appID) params->setObject(pf::String::create(m_appId), "appID");
    pf::log("Initializing Vungle SDK");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZVungleManager::stop()
{
    if (!m_started) return;
    // The listeners and bridge callbacks stay in place, so an event arriving after the stop is
    // still relayed, and a new start needs no new registration.
    m_started = false;
    m_appId.clear();
    pf::JavaBridge::shared()->send(kChannel, message("stop"));
}

void KZVungleManager::adIsAvailable()
{
    // Nothing is sent while stopped, so this request brings no onVideoAvailable; a caller must not
    // wait for a "false".
    if (!m_started) return;
    pf::JavaBridge::shared()->send(kChannel, message("adIsAvailable"));
}

void KZVungleManager::playIncentivizedAd(bool animated, bool showClose, const char* userTag, int)
{
    if (!m_started) return;
    pf::Dictionary* params = message("playIncentivizedAd");
    // A null tag leaves the key out of the message; an empty one is sent as it is.
    if (userTag) params->setObject(pf::String::create(userTag), "userTag");
    params->setObject(pf::Bool::create(animated), "animated");
    params->setObject(pf::Bool::create(showClose), "showClose");
    pf::JavaBridge::shared()->send(kChannel, params);
}

template <class Call> void KZVungleManager::relay(Call call)
{
    // A listener may remove itself (or another) while it is told: walk a
    // copy, and skip whoever left before being reached.
    const std::vector<KZVungleListener*> snapshot = m_listeners;
    // The membership test compares pointers at the moment of each call, so a listener removed and
    // deleted by an earlier one is never touched. One added during the round waits for the next
    // event.
    for (KZVungleListener* listener : snapshot)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) call(listener);
}

void KZVungleManager::onVideoStartCallback(pf::Node*, void* data)
{
    // Start and end events carry nothing that is read, so the reply is released first and
    // listeners get a bare call.
    dropReply(data);
    relay([](KZVungleListener* listener) { listener->onVideoStart(); });
}

void KZVungleManager::onVideoEndCallback(pf::Node*, void* data)
{
    dropReply(data);
    relay([](KZVungleListener* listener) { listener->onVideoEnd(); });
}

void KZVungleManager::onVideoWatchedCallback(pf::Node*, void* data)
{
    // The boolean is copied out here, as the reply is already released when the listeners run.
    const bool success = takeSuccess(data, "onVideoWatchedCallback");
    relay([success](KZVungleListener* listener) { listener->onVideoWatched(success); });
}

void KZVungleManager::onVideoAvailableCallback(pf::Node*, void* data)
{
    // A malformed answer reaches listeners as "not available", so they are told something for
    // every reply.
    const bool success = takeSuccess(data, "onVideoAvailableCallback");
    relay([success](KZVungleListener* listener) { listener->onVideoAvailable(success); });
}

} // namespace kz
