#pragma once
// Test side of the interstitial SDK: reads the recorded calls, sets what is
// cached and fires the SDK's callbacks, optionally from another thread as
// the real SDK does.

#include <string>
#include <vector>

namespace pf {
namespace test {

class InterstitialSdkPeer {
public:
    enum class Event { Cache, FailToLoad, Close, Click, Dismiss };

    // "startWithAppId <id>", "cacheInterstitial <location>", "showInterstitial <location>".
    static std::vector<std::string> calls();
    // Locations actually shown (the delegate agreed and an ad was cached).
    static std::vector<std::string> shown();
    static std::string appId();
    static std::string appSignature();

    // Marks the location cached (or not) without telling the delegate.
    static void setCached(const std::string& location, bool cached);
    // Tells the delegate; a Cache event also marks the location cached.
    // With fromThread the callback runs on a separate thread, joined before returning.
    static void fire(Event event, const std::string& location, bool fromThread = false);
};

} // namespace test
} // namespace pf
