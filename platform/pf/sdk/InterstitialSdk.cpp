/*
 * Stands in for the ad SDK by logging calls under a mutex and keeping sets of cached and shown
 * locations. Requests and shows consult the delegate first, and a show goes through only if an ad
 * is cached for that location. The delegate is read under the lock but called after it is
 * released.
 */
#include "pf/sdk/InterstitialSdk.h"

#include "pf/base/Log.h"
#include "pf/sdk/InterstitialDelegate.h"
#include "pf/test/Harness.h"

namespace pf {

const char* const kInterstitialDefaultLocation = "Default";

namespace {

InterstitialSdk* s_shared = nullptr;

} // namespace

InterstitialSdk* InterstitialSdk::shared()
{
    if (!s_shared) {
        s_shared = new InterstitialSdk();
        SingletonRegistry::addDeleting(s_shared, SingletonRegistry::kServices);
    }
    return s_shared;
}

void InterstitialSdk::record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(call);
}

void InterstitialSdk::startWithAppId(const std::string& appId, const std::string& appSignature)
{
    {
        // This scope ends before record(), which locks the same non-recursive mutex; holding it
        // across that call would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_appId = appId;
        m_appSignature = appSignature;
    }
    record("startWithAppId " + appId);
}

void InterstitialSdk::setDelegate(InterstitialDelegate* delegate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = delegate;
}

InterstitialDelegate* InterstitialSdk::getDelegate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delegate;
}

void InterstitialSdk::cacheInterstitial(const std::string& location)
{
    record("cacheInterstitial " + location);
    // A null delegate counts as consent. No lock is held during the callback, so it may call back
    // into this object.
    InterstitialDelegate* delegate = getDelegate();
    if (delegate && !delegate->shouldRequestInterstitial(location))
        pf::log("Interstitial: request for %s declined", location.c_str());
}

bool InterstitialSdk::hasCachedInterstitial(const std::string& location) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cached.count(location) > 0;
}

void InterstitialSdk::showInterstitial(const std::string& location)
{
    record("showInterstitial " + location);
    InterstitialDelegate* delegate = getDelegate();
    if (delegate && !delegate->shouldDisplayInterstitial(location)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // erase() returns 0 when the location was not cached, so one call both tests for the ad and
    // uses it up: a second show without a new ad stops here.
    if (m_cached.erase(location) == 0) {
        pf::log("Interstitial: nothing cached for %s", location.c_str());
        return;
    }
    m_shown.push_back(location);
}

} // namespace pf
