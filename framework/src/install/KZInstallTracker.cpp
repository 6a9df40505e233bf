#include "install/KZInstallTracker.h"

#include "KZFormat.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "pf/base/Bool.h"
#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/bridge/JavaBridge.h"
#include "pf/scene/Director.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/test/Harness.h"

#include <string>

namespace kz {

namespace {

KZInstallTracker* s_sharedInstallTracker = nullptr;
bool s_isLogEnabled = false;

} // namespace

KZInstallTracker* KZInstallTracker::sharedInstallTracker()
{
    if (!s_sharedInstallTracker) {
        s_sharedInstallTracker = new KZInstallTracker();
        s_sharedInstallTracker->init();
        pf::SingletonRegistry::add(&s_sharedInstallTracker, pf::SingletonRegistry::kServices,
                                   [] { pf::safeRelease(s_sharedInstallTracker); });
    }
    return s_sharedInstallTracker;
}

KZInstallTracker::~KZInstallTracker()
{
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(kCallbackGroup);
}

bool KZInstallTracker::init()
{
    if (!pf::Node::init()) return false;
    pf::JavaBridge::shared()->registerCallback(kReferrerCallback, kCallbackGroup, this,
                                               bridge_selector(KZInstallTracker::getReferrerCallback));
    return true;
}

void KZInstallTracker::initialize()
{
    if (s_isLogEnabled) log("Initializing Install Tracker");
    // Never part of a scene, so the update is scheduled running rather than
    // waiting for an entry that never comes.
    pf::Director::shared()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
}

void KZInstallTracker::update(float dt)
{
    if (m_isAnswered) {
        unscheduleUpdate();
        return;
    }
    m_elapsed += dt;
    if (m_elapsed > m_pollingInterval) {
        m_elapsed = 0.0f;
        getReferrer();
    }
}

void KZInstallTracker::getReferrer()
{
    if (s_isLogEnabled) log("Install Tracker : Get referrer value...");
    // Every 10 s for as long as no referrer comes: no dictionary of its own.
    pf::JavaBridge::shared()->sendTexts(kChannel, {{"method", "getReferrer"}});
}

void KZInstallTracker::getReferrerCallback(pf::Node*, void* data)
{
    auto* reply = static_cast<pf::Dictionary*>(data);
    if (!reply) return;
    // Polls answered late can pile up; the install is reported once.
    if (m_isAnswered) {
        reply->release();
        return;
    }

    pf::Ref* referrerObject = reply->objectForKey("referrer");
    pf::Ref* usedObject = reply->objectForKey("used");
    const auto* referrer = dynamic_cast<const pf::String*>(referrerObject);
    const auto* used = dynamic_cast<const pf::Bool*>(usedObject);
    if ((referrerObject && !referrer) || (usedObject && !used)) {
        // Guessing at a malformed answer could report the install twice or
        // never; the next poll asks again.
        log("Install Tracker : malformed referrer answer ignored");
        reply->release();
        return;
    }

    // The bridge turns a null into an empty text: that is no referrer either.
    if (referrer && referrer->length() == 0) referrer = nullptr;
    if (referrer) {
        if (s_isLogEnabled) log("Install Tracker : Referrer value:\n%s", referrer->getCString());
        m_isAnswered = true;
        if (!(used && used->getValue())) {
            log("Install Tracker : Sending referrer to Insights.");
            KZInsightsConnector::getActiveConnector()->addEvent(
                KZInsightsEventFactory::createInstall(referrer->getString()));
        }
    } else if (s_isLogEnabled) {
        log("Install Tracker : Referrer value not found.");
    }
    reply->release();
}

void KZInstallTracker::setIsLogEnabled(bool enabled)
{
    s_isLogEnabled = enabled;
    // The switch outlives the tracker; tests start each case with it off.
    pf::SingletonRegistry::add(&s_isLogEnabled, pf::SingletonRegistry::kServices, [] { s_isLogEnabled = false; });
}

bool KZInstallTracker::getIsLogEnabled()
{
    return s_isLogEnabled;
}

} // namespace kz
