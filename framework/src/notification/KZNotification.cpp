/*
 * Sends notification requests to the Java side as dictionaries that name a method, and takes its
 * two answers, the push token and the launch source, through bridge callbacks registered in
 * init(). A token is stored, announced to observers and, once the device facts exist, recorded as
 * an analytics event. A launch source is stored and recorded when the network flag says connected;
 * while offline the object observes the network status notification and tries again on the next
 * report. Both callbacks release the dictionary they receive, so whoever calls them gives up a
 * reference.
 */
#include "notification/KZNotification.h"

#include "KZFormat.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "networkstatus/KZNetworkManager.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

namespace kz {

namespace {

KZNotification* s_sharedNotification = nullptr;

pf::Dictionary* methodMessage(const char* method)
{
    pf::Dictionary* params = pf::Dictionary::create();
    params->setObject(pf::String::create(method), "method");
    return params;
}

// The text under key; null when it is missing or of another kind (logged).
const pf::String* readText(const pf::Dictionary* reply, const char* key)
{
    // The returned text is not retained here, so callers copy its characters before they release
    // the reply.
    pf::Ref* object = reply->objectForKey(key);
    if (!object) return nullptr;
    const auto* text = dynamic_cast<const pf::String*>(object);
    if (!text) kz::log("KZNotification: \"%s\" in the answer is not a text; ignored", key);
    return text;
}

} // namespace

KZNotification* KZNotification::sharedManager()
{
    if (!s_sharedNotification) {
        s_sharedNotification = new KZNotification();
        s_sharedNotification->init();
        // Before the bridge and the notification centre it uses.
        pf::SingletonRegistry::add(&s_sharedNotification, pf::SingletonRegistry::kServices - 1, [] {
            // The global is cleared before the release, so code reached from the destructor cannot
            // pick up the dying object through it.
            KZNotification* notification = s_sharedNotification;
            s_sharedNotification = nullptr;
            notification->release();
        });
    }
    return s_sharedNotification;
}

KZNotification::~KZNotification()
{
    // Drops the network observer that handleNotificationProvenance() may have left waiting.
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // existing() may give null, and then there is no registration to take back; both callbacks
    // share one group, so a single call removes them.
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

bool KZNotification::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge* bridge = pf::JavaBridge::shared();
    bridge->registerCallback(kTokenCallback, kCallbackGroup, this,
                             bridge_selector(KZNotification::sendRemoteNotificationToken));
    bridge->registerCallback(kProvenanceCallback, kCallbackGroup, this,
                             bridge_selector(KZNotification::sendNotificationProvenance));
    return true;
}

const char* KZNotification::getToken() const
{
    // The pointer belongs to m_token, so it holds only until the next token replaces the string;
    // copy it to keep it longer.
    return m_token ? m_token->c_str() : nullptr;
}

void KZNotification::registerForRemoteNotifications()
{
    pf::JavaBridge::shared()->send(kChannel, methodMessage("registerForRemoteNotifications"));
}

void KZNotification::sendLocalNotification(const std::string& message, unsigned int timestamp, const std::string& title,
                                           const char* notificationID)
{
    pf::Dictionary* params = methodMessage("sendLocalNotification");
    params->setObject(pf::String::create(message), "message");
    params->setObject(pf::String::create(title), "title");
    // Numbers cross the bridge as decimal text: 1700000000 is sent as "1700000000".
    params->setObject(pf::String::createWithFormat("%u", timestamp), "timestamp");
    pf::Dictionary* userInfos = pf::Dictionary::create();
    // Without an ID the userInfos dictionary is still sent, just empty.
    if (notificationID) userInfos->setObject(pf::String::create(notificationID), "notificationID");
    params->setObject(userInfos, "userInfos");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZNotification::setBadgeNumber(int value)
{
    pf::Dictionary* params = methodMessage("setBadgeNumber");
    params->setObject(pf::String::createWithFormat("%i", value), "value");
    pf::JavaBridge::shared()->send(kChannel, params);
}

void KZNotification::handleLaunchNotificationInfos()
{
    pf::JavaBridge::shared()->send(kChannel, methodMessage("handleLaunchNotificationInfos"));
}

void KZNotification::sendRemoteNotificationToken(pf::Node*, void* data)
{
    auto* reply = static_cast<pf::Dictionary*>(data);
    if (!reply) return;
    // A missing, mistyped or empty token posts nothing and leaves the token from an earlier answer
    // in place.
    const pf::String* token = readText(reply, "token");
    if (token && token->length() == 0) {
        // A null token arrives as an empty text: there is nothing to register.
        kz::log("KZNotification: empty push token; ignored");
        token = nullptr;
    }
    if (token) {
        m_token = token->getString();
        // The observers run before the event is made, and one of them could cause m_token to be
        // replaced. The local copy keeps the announced and the recorded token the same.
        const std::string announced = *m_token;
        // An observer may drop the last outside reference; this one keeps the object alive until
        // the matching release() below.
        retain();
        pf::NotificationCenter::shared()->postNotification(kSendRemoteNotificationTokenNotification,
                                                           pf::String::create(announced));
        // Events are made from the device facts; a token the Java side sends
        // before them is kept and announced but cannot be recorded.
        if (KZDevice::getIsInitialized())
            KZInsightsConnector::getActiveConnector()->addEvent(KZInsightsEventFactory::createTokenEvent(announced));
        else
            kz::log("KZNotification: push token before the device facts; no analytics event");
        release();
    }
    reply->release();
}

void KZNotification::sendNotificationProvenance(pf::Node*, void* data)
{
    auto* reply = static_cast<pf::Dictionary*>(data);
    if (!reply) return;
    const pf::String* source = readText(reply, "source");
    if (source && source->length() == 0) {
        // A null source arrives as an empty text: nothing opened the app.
        kz::log("KZNotification: empty launch source; ignored");
        source = nullptr;
    }
    // Copied before the reply is released, because the text is reached through the reply.
    if (source) m_launchSource = source->getString();
    reply->release();
    // Before the framework is initialized the source is only kept; a later call to
    // handleNotificationProvenance() has to record it.
    if (KZInitializer::getIsFrameworkInitialized()) handleNotificationProvenance();
}

void KZNotification::handleNotificationProvenance()
{
    if (!m_launchSource) return;
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    // Removing first keeps at most one registration however often this runs. Offline at launch, it
    // registers; a report that is still offline removes and adds again; the first online report
    // removes the observer and goes on to record the source.
    center->removeObserver(this, KZNetworkManager::kNetworkStatusChangedNotification);
    if (!KZNetworkManager::getIsConnectedToNetwork()) {
        // The next status change tries again.
        center->addObserver(this, notification_selector(KZNotification::networkStatusChanged),
                            KZNetworkManager::kNetworkStatusChangedNotification);
        return;
    }
    KZInsightsConnector::getActiveConnector()->addEvent(KZInsightsEventFactory::createSource(*m_launchSource));
}

void KZNotification::networkStatusChanged(pf::Ref*)
{
    // The report carries no object, so the connection flag is simply read afresh.
    handleNotificationProvenance();
}

} // namespace kz
