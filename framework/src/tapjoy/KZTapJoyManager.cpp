/*
 * Sends offer wall requests to the Java side as dictionaries carrying a "method" name, and hands
 * the answers to the registered listeners. The shared manager is created on first use, and its
 * init registers four callbacks with the bridge, so answers can arrive only once it exists. Each
 * callback takes ownership of its reply, reads plain values out of it with fallbacks for missing
 * or mistyped entries, and passes them to relay. A request returns nothing to its caller; the
 * result comes later through a listener.
 */
#include "KZTapJoyManager.h"

#include "KZFormat.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/test/Harness.h"
#include "tapjoy/KZTapJoyListener.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kz {

namespace {

KZTapJoyManager* s_sharedTapJoy = nullptr;

// The callee owns a reply dictionary.
struct Reply {
    // Null data is accepted: the reply is then empty and each read yields its fallback.
    explicit Reply(void* data) : dict(static_cast<pf::Dictionary*>(data)) {}
    ~Reply()
    {
        // Runs when the callback returns, after the listeners have been told, so the dictionary
        // outlives every read made from it.
        if (dict) dict->release();
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    const pf::String* text(const char* key) const
    {
        // The cast gives null both for a missing key and for a value that is not a string, so
        // callers need a single check.
        return dict ? dynamic_cast<const pf::String*>(dict->objectForKey(key)) : nullptr;
    }

    pf::Dictionary* dict;
};

std::string readText(const Reply& reply, const char* key)
{
    // Returns a copy, and an empty string when the entry is absent, so the two cases look alike to
    // listeners.
    const pf::String* value = reply.text(key);
    return value ? value->getString() : std::string();
}

// Numbers arrive as the text of their token; anything that is not a whole
// number within range counts as 0.
int readPoints(const Reply& reply)
{
    const pf::String* value = reply.text("points");
    if (!value) return 0;
    const char* text = value->getCString();
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a leftover error would reject a good
    // number.
    errno = 0;
    long long whole = std::strtoll(text, &end, 10);
    if (end != text && *end == '\0' && errno == 0 && whole >= INT_MIN && whole <= INT_MAX)
        return static_cast<int>(whole);
    // Second attempt for whole numbers written as reals: "12.0" stops strtoll at the dot, but
    // strtod reads it fully and gives 12. "12.5" fails the floor test and ends as 0, as do empty
    // text and values outside int.
    errno = 0;
    double real = std::strtod(text, &end);
    if (end != text && *end == '\0' && errno == 0 && std::isfinite(real) && real == std::floor(real) &&
        real >= INT_MIN && real <= INT_MAX)
        return static_cast<int>(real);
    kz::log("KZTapJoyManager: points \"%s\" are not a whole number; 0 is used", text);
    return 0;
}

// The Java side always answers a boolean; anything else is no success.
bool readSuccess(const Reply& reply, const char* callback)
{
    const auto* value = reply.dict ? dynamic_cast<const pf::Bool*>(reply.dict->objectForKey("success")) : nullptr;
    if (value) return value->getValue();
    kz::log("KZTapJoyManager: %s without a boolean \"success\"; taken as false", callback);
    return false;
}

pf::Dictionary* message(const char* method)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create(method), "method");
    return params;
}

} // namespace

KZTapJoyManager* KZTapJoyManager::sharedManager()
{
    if (!s_sharedTapJoy) {
        s_sharedTapJoy = new KZTapJoyManager();
        s_sharedTapJoy->init();
        // The registry's cleanup releases the manager and clears the pointer, so a later call
        // would build a new one and not return a dead object.
        pf::SingletonRegistry::add(&s_sharedTapJoy, pf::SingletonRegistry::kServices, [] {
            s_sharedTapJoy->release();
            s_sharedTapJoy = nullptr;
        });
    }
    return s_sharedTapJoy;
}

KZTapJoyManager::~KZTapJoyManager()
{
    // The bridge holds callbacks bound to this object, so they must go before it does. The lookup
    // can find no bridge, in which case there is nothing to remove.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

bool KZTapJoyManager::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge* bridge = pf::JavaBridge::shared();
    bridge->registerCallback("KZTapJoyManager::earnedTapPointsCallback", kCallbackGroup, this,
                             bridge_selector(KZTapJoyManager::earnedTapPointsCallback));
    bridge->registerCallback("KZTapJoyManager::getUpdatePointsCallback", kCallbackGroup, this,
                             bridge_selector(KZTapJoyManager::getUpdatePointsCallback));
    bridge->registerCallback("KZTapJoyManager::getUpdatePointsFailedCallback", kCallbackGroup, this,
                             bridge_selector(KZTapJoyManager::getUpdatePointsFailedCallback));
    bridge->registerCallback("KZTapJoyManager::spendTapPointsCallback", kCallbackGroup, this,
                             bridge_selector(KZTapJoyManager::spendTapPointsCallback));
    return true;
}

void KZTapJoyManager::addListener(KZTapJoyListener* listener)
{
    // Null is dropped here, which lets relay call each entry without checking it.
    if (listener) m_listeners.push_back(listener);
}

void KZTapJoyManager::removeListener(KZTapJoyListener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

void KZTapJoyManager::showOffers()
{
    pf::JavaBridge::shared()->send(kChannel, message("showOffers"));
}

void KZTapJoyManager::getTapPoints()
{
    pf::JavaBridge::shared()->send(kChannel, message("getTapPoints"));
}

void KZTapJoyManager::spendTapPoints(int points)
{
    pf::Dictionary* params = message("spendTapPoints");
    params->setObject(pf::Integer::create(points), "points");
    pf::JavaBridge::shared()->send(kChannel, params);
}

template <class Call> void KZTapJoyManager::relay(Call call)
{
    // A listener may remove itself (or another) while it is told: walk a
    // copy, and skip whoever left before being reached.
    const std::vector<KZTapJoyListener*> snapshot = m_listeners;
    // With A and B registered, if A removes B while being told, B is skipped. A listener added
    // during the round is not in the copy and first hears the next answer.
    for (KZTapJoyListener* listener : snapshot)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) call(listener);
}

void KZTapJoyManager::earnedTapPointsCallback(pf::Node*, void* data)
{
    Reply reply(data);
    const int points = readPoints(reply);
    relay([points](KZTapJoyListener* listener) { listener->earnedTapPointsCallback(points); });
}

void KZTapJoyManager::getUpdatePointsCallback(pf::Node*, void* data)
{
    Reply reply(data);
    std::string name = readText(reply, "name");
    const int points = readPoints(reply);
    // Listeners share this one string by non-const reference, so a change made by one is seen by
    // those told after it.
    relay([&name, points](KZTapJoyListener* listener) { listener->getUpdatePointsCallback(name, points); });
}

void KZTapJoyManager::getUpdatePointsFailedCallback(pf::Node*, void* data)
{
    Reply reply(data);
    std::string error = readText(reply, "error");
    relay([&error](KZTapJoyListener* listener) { listener->getUpdatePointsFailedCallback(error); });
}

void KZTapJoyManager::spendTapPointsCallback(pf::Node*, void* data)
{
    Reply reply(data);
    const bool success = readSuccess(reply, "spendTapPointsCallback");
    relay([success](KZTapJoyListener* listener) { listener->spendTapPointsCallback(success); });
}

} // namespace kz
