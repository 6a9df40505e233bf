/*
 * Keeps the last reported network status in static flags and passes network requests to the
 * platform. Requests leave as dictionaries over the Java bridge, told apart by their "method"
 * entry, and the senders return without a result. Status comes back separately through
 * updateCallback, which init registers with the bridge. It stores the flags first and posts
 * notifications afterwards, so observers already read the new values.
 */
#include "networkstatus/KZNetworkManager.h"

#include "KZFormat.h"
#include "initializer/KZInitializer.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

namespace kz {

bool KZNetworkManager::s_IsConnectedToNetwork = false;
bool KZNetworkManager::s_IsConnectedToNetworkViaWIFI = false;
bool KZNetworkManager::s_IsConnectedToNetworkViaWWAN = false;
bool KZNetworkManager::s_CanReachGoogleHost = false;
bool KZNetworkManager::s_CanReachVanteloWebServiceHost = false;
bool KZNetworkManager::s_CanReachFacebookHost = false;
bool KZNetworkManager::s_IsInitialized = false;

namespace {

KZNetworkManager* s_sharedManager = nullptr;

// A missing key or a value that is not a boolean leaves the flag as it was, so a partial reply
// changes only what it carries.
void readFlag(const pf::Dictionary* reply, const char* key, bool& value)
{
    pf::Ref* object = reply->objectForKey(key);
    if (!object) return;
    const auto* flag = dynamic_cast<const pf::Bool*>(object);
    if (!flag) {
        kz::log("KZNetworkManager: \"%s\" in the network status is not a boolean; ignored", key);
        return;
    }
    value = flag->getValue();
}

} // namespace

KZNetworkManager* KZNetworkManager::sharedManager()
{
    if (!s_sharedManager) {
        s_sharedManager = new KZNetworkManager();
        s_sharedManager->init();
        // Before the bridge and the notification centre it uses.
        pf::SingletonRegistry::add(&s_sharedManager, pf::SingletonRegistry::kServices - 1, [] {
            KZNetworkManager* manager = s_sharedManager;
            // Cleared before the release, so the shared pointer never refers to a manager being
            // destroyed.
            s_sharedManager = nullptr;
            manager->release();
        });
    }
    return s_sharedManager;
}

KZNetworkManager::~KZNetworkManager()
{
    // Takes back the registration made in init; skipped when there is no bridge.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

bool KZNetworkManager::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge::shared()->registerCallback(kUpdateCallback, kCallbackGroup, this,
                                               bridge_selector(KZNetworkManager::updateCallback));
    return true;
}

void KZNetworkManager::registerTestReset()
{
    // The flags are static and outlive the manager, so they have a registry entry of their own,
    // keyed by the address of one of them. updateCallback adds it before writing any flag.
    pf::SingletonRegistry::add(&s_IsInitialized, pf::SingletonRegistry::kServices, [] {
        s_IsConnectedToNetwork = false;
        s_IsConnectedToNetworkViaWIFI = false;
        s_IsConnectedToNetworkViaWWAN = false;
        s_CanReachGoogleHost = false;
        s_CanReachVanteloWebServiceHost = false;
        s_CanReachFacebookHost = false;
        s_IsInitialized = false;
    });
}

void KZNetworkManager::update()
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("update"), "method");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZNetworkManager::openURL(const std::string& url)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create(url), "url");
    params->setObject(pf::String::create("openURL"), "method");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZNetworkManager::setVanteloHostArch(KZNetworkManagerVanteloHostArch arch)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create("setVanteloHostArch"), "method");
    // The enum travels as its integer value, so renumbering it changes what the receiver gets.
    params->setObject(pf::Integer::create(static_cast<int>(arch)), "arch");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZNetworkManager::updateCallback(pf::Node*, void* data)
{
    auto* reply = static_cast<pf::Dictionary*>(data);
    // Without a reply no flag changes and nothing is posted.
    if (!reply) return;
    registerTestReset();

    readFlag(reply, "isConnectedToNetwork", s_IsConnectedToNetwork);
    readFlag(reply, "isConnectedToNetworkViaWIFI", s_IsConnectedToNetworkViaWIFI);
    readFlag(reply, "isConnectedToNetworkViaWWAN", s_IsConnectedToNetworkViaWWAN);
    readFlag(reply, "canReachGoogleHost", s_CanReachGoogleHost);
    readFlag(reply, "canReachVanteloWebServiceHost", s_CanReachVanteloWebServiceHost);
    readFlag(reply, "canReachFacebookHost", s_CanReachFacebookHost);

    // Kept alive through the posts: an observer may tear the bridge's objects down.
    retain();
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->postNotification(kNetworkStatusChangedNotification);
    // The first reply posts both notifications, later ones only the status change. The flag is set
    // before posting, so an update that arrives from inside an observer does not announce the
    // initialization again.
    if (!s_IsInitialized) {
        s_IsInitialized = true;
        center->postNotification(KZInitializer::kNetworkInitializedNotification);
    }
    // One reference on the reply is given up here, so the caller must hand one over and this
    // method must not touch the reply afterwards.
    reply->release();
    release();
}

} // namespace kz
