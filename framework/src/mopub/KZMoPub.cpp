/*
 * Sends interstitial requests to the Java side and passes its four events on to listeners. init()
 * registers one bridge callback per event; each of these hands its data and the matching listener
 * method to relay(), which does the actual telling. showInterstitial() returns no result, so the
 * outcome is known only through those events. Listeners are raw pointers and must leave with
 * removeDelegate() before they are destroyed.
 */
#include "KZMoPub.h"

#include "mopub/KZMoPubListener.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"

#include <algorithm>

namespace kz {

namespace {

KZMoPub* s_sharedMoPub = nullptr;

bool contains(const std::vector<KZMoPubListener*>& list, const KZMoPubListener* listener)
{
    return std::find(list.begin(), list.end(), listener) != list.end();
}

} // namespace

KZMoPub* KZMoPub::sharedManager()
{
    if (!s_sharedMoPub) {
        s_sharedMoPub = new KZMoPub();
        s_sharedMoPub->init();
        // The registry is given the cleanup that drops the creation reference and nulls the
        // pointer, so a later sharedManager() builds a new object.
        pf::SingletonRegistry::add(&s_sharedMoPub, pf::SingletonRegistry::kServices, [] {
            s_sharedMoPub->release();
            s_sharedMoPub = nullptr;
        });
    }
    return s_sharedMoPub;
}

KZMoPub::~KZMoPub()
{
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

bool KZMoPub::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge* bridge = pf::JavaBridge::shared();
    // These names are what the Java side calls, so their spelling, "Disapear" included, must stay
    // equal on both sides.
    bridge->registerCallback("KZMoPub::interstitialNotReadyCallback", kCallbackGroup, this,
                             bridge_selector(KZMoPub::interstitialNotReadyCallback));
    bridge->registerCallback("KZMoPub::interstitialDidDisapearCallback", kCallbackGroup, this,
                             bridge_selector(KZMoPub::interstitialDidDisapearCallback));
    bridge->registerCallback("KZMoPub::interstitialDidLoadCallback", kCallbackGroup, this,
                             bridge_selector(KZMoPub::interstitialDidLoadCallback));
    bridge->registerCallback("KZMoPub::interstitialDidFailToLoadCallback", kCallbackGroup, this,
                             bridge_selector(KZMoPub::interstitialDidFailToLoadCallback));
    return true;
}

void KZMoPub::addDelegate(KZMoPubListener* listener)
{
    if (listener && !contains(m_listeners, listener)) m_listeners.push_back(listener);
}

void KZMoPub::removeDelegate(KZMoPubListener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

void KZMoPub::showInterstitial()
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("showInterstitial"), "method");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZMoPub::relay(void* data, void (KZMoPubListener::*event)())
{
    // Listener events take no arguments, so the dictionary is released before anyone is told.
    if (data) static_cast<pf::Dictionary*>(data)->release();
    // A listener may leave (or close a popup that leaves) while it is told:
    // walk a copy, and skip whoever left before being reached.
    const std::vector<KZMoPubListener*> snapshot = m_listeners;
    // With A, B and C listed, if A removes B then only A and C are told; B's pointer is compared
    // but not dereferenced. A listener added during the walk waits for the next event.
    for (KZMoPubListener* listener : snapshot)
        if (contains(m_listeners, listener)) (listener->*event)();
}

void KZMoPub::interstitialNotReadyCallback(pf::Node*, void* data)
{
    relay(data, &KZMoPubListener::interstitialNotReadyCallback);
}

void KZMoPub::interstitialDidDisapearCallback(pf::Node*, void* data)
{
    relay(data, &KZMoPubListener::interstitialDidDisapearCallback);
}

void KZMoPub::interstitialDidLoadCallback(pf::Node*, void* data)
{
    relay(data, &KZMoPubListener::interstitialDidLoadCallback);
}

void KZMoPub::interstitialDidFailToLoadCallback(pf::Node*, void* data)
{
    relay(data, &KZMoPubListener::interstitialDidFailToLoadCallback);
}

} // namespace kz
