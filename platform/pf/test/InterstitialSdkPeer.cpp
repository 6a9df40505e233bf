/*
 * Gives tests a view into the interstitial SDK's private records and a way to raise its callbacks.
 * The readers return copies made under the SDK's own mutex, so they can be used while another
 * thread calls the SDK. fire() updates the cache if needed, then calls the delegate, on this
 * thread or on a second one.
 */
#include "pf/test/InterstitialSdkPeer.h"

#include "pf/sdk/InterstitialDelegate.h"
#include "pf/sdk/InterstitialSdk.h"

#include <thread>

namespace pf {
namespace test {

std::vector<std::string> InterstitialSdkPeer::calls()
{
    InterstitialSdk* sdk = InterstitialSdk::shared();
    std::lock_guard<std::mutex> lock(sdk->m_mutex);
    return sdk->m_calls;
}

std::vector<std::string> InterstitialSdkPeer::shown()
{
    InterstitialSdk* sdk = InterstitialSdk::shared();
    std::lock_guard<std::mutex> lock(sdk->m_mutex);
    return sdk->m_shown;
}

std::string InterstitialSdkPeer::appId()
{
    InterstitialSdk* sdk = InterstitialSdk::shared();
    std::lock_guard<std::mutex> lock(sdk->m_mutex);
    return sdk->m_appId;
}

std::string InterstitialSdkPeer::appSignature()
{
    InterstitialSdk* sdk = InterstitialSdk::shared();
    std::lock_guard<std::mutex> lock(sdk->m_mutex);
    return sdk->m_appSignature;
}

// A set holds the locations, so marking one twice or clearing one that is absent changes nothing.
void InterstitialSdkPeer::setCached(const std::string& location, bool cached)
{
    InterstitialSdk* sdk = InterstitialSdk::shared();
    std::lock_guard<std::mutex> lock(sdk->m_mutex);
    if (cached)
        sdk->m_cached.insert(location);
    else
        sdk->m_cached.erase(location);
}

void InterstitialSdkPeer::fire(Event event, const std::string& location, bool fromThread)
{
    // The cache is marked before the delegate hears of it, so a callback that shows the ad at once
    // finds it there. setCached() has released the mutex by then. The mark is made even with no
    // delegate set.
    if (event == Event::Cache) setCached(location, true);
    InterstitialDelegate* delegate = InterstitialSdk::shared()->getDelegate();
    if (!delegate) return;
    // Captures the location by value, so the callback does not depend on the caller's string.
    auto call = [delegate, event, location] {
        switch (event) {
        case Event::Cache:
            delegate->didCacheInterstitial(location);
            break;
        case Event::FailToLoad:
            delegate->didFailToLoadInterstitial(location);
            break;
        case Event::Close:
            delegate->didCloseInterstitial(location);
            break;
        case Event::Click:
            delegate->didClickInterstitial(location);
            break;
        case Event::Dismiss:
            delegate->didDismissInterstitial(location);
            break;
        }
    };
    if (fromThread) {
        // Joining means the callback's effects are complete and visible to the test when fire()
        // returns.
        std::thread(call).join();
    } else {
        call();
    }
}

} // namespace test
} // namespace pf
