/*
 * Runs the start-up as a small two-answer wait. initialize makes the one waiting instance, which
 * subscribes to the device and network notifications and then asks for both updates. Each handler
 * sets its flag, drops its own subscription and checks whether both flags are set; the answers may
 * come in either order. The check that finds both set runs finalize, which announces the result,
 * starts the dependent services and lets the instance go.
 */
#include "initializer/KZInitializer.h"

#include "device/KZDevice.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "install/KZInstallTracker.h"
#include "networkstatus/KZNetworkManager.h"
#include "notification/KZNotification.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/Harness.h"

namespace kz {

bool KZInitializer::s_isFrameworkInitialized = false;

namespace {

// The start-up waiting for its answers, from initialize until finalize.
KZInitializer* s_initializer = nullptr;
// First answers seen; like s_isFrameworkInitialized they are never reset in
// the app, only between tests.
bool s_deviceReady = false;
bool s_networkReady = false;

} // namespace

void KZInitializer::initialize()
{
    if (s_initializer) return;
    pf::SingletonRegistry::add(&s_initializer, pf::SingletonRegistry::kServices - 1, [] {
        if (KZInitializer* waiting = s_initializer) {
            // The pointer is cleared before the release, so nothing can reach the instance through
            // it while it is being destroyed.
            s_initializer = nullptr;
            waiting->release();
        }
        s_deviceReady = false;
        s_networkReady = false;
        s_isFrameworkInitialized = false;
    });
    // Stored before initComponents runs: should both answers come during the update calls,
    // finalize must find this instance here to clear the pointer.
    s_initializer = new KZInitializer();
    s_initializer->init();
    s_initializer->initComponents();
}

bool KZInitializer::getIsFrameworkInitialized()
{
    return s_isFrameworkInitialized;
}

KZInitializer::~KZInitializer()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

void KZInitializer::initComponents()
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    // Both subscriptions come before the update calls, so an answer posted at once is not missed.
    center->addObserver(this, notification_selector(KZInitializer::deviceInitialized), kDeviceInitializedNotification);
    center->addObserver(this, notification_selector(KZInitializer::networkInitialized),
                        kNetworkInitializedNotification);
    KZDevice::sharedDevice()->update();
    KZNetworkManager::sharedManager()->update();
}

void KZInitializer::deviceInitialized(pf::Ref*)
{
    s_deviceReady = true;
    // Only the first answer counts; later device notifications no longer reach this instance.
    pf::NotificationCenter::shared()->removeObserver(this, kDeviceInitializedNotification);
    checkFrameworkInitializationStatus();
}

void KZInitializer::networkInitialized(pf::Ref*)
{
    s_networkReady = true;
    pf::NotificationCenter::shared()->removeObserver(this, kNetworkInitializedNotification);
    checkFrameworkInitializationStatus();
}

void KZInitializer::checkFrameworkInitializationStatus()
{
    // With only one answer in, this stays false and the instance goes on waiting for the other.
    s_isFrameworkInitialized = s_deviceReady && s_networkReady;
    if (s_isFrameworkInitialized) finalize();
}

void KZInitializer::finalize()
{
    // The flag is already true here, so an observer that calls getIsFrameworkInitialized gets
    // true.
    pf::NotificationCenter::shared()->postNotification(kFrameworkInitializedNotification);

    KZNotification* notification = KZNotification::sharedManager();
    notification->registerForRemoteNotifications();
    notification->handleLaunchNotificationInfos();

    if (KZDevice::getIsJailbroken())
        KZInsightsConnector::getActiveConnector()->addEvent(KZInsightsEventFactory::createJailbrokenEvent());

    KZInstallTracker::sharedInstallTracker()->initialize();

    // This runs inside the notification handler of the second first answer:
    // the instance goes with the frame's pool, not under the poster's feet.
    if (s_initializer == this) s_initializer = nullptr;
    pf::NotificationCenter::shared()->removeAllObservers(this);
    // Gives up the reference from new that initialize left with the instance.
    autorelease();
}

} // namespace kz
