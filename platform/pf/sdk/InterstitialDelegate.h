#pragma once
// Callbacks of the interstitial-ad SDK. The SDK may call them on its own
// thread. Every one has a default, so a delegate overrides only what it needs.

#include <string>

namespace pf {

class InterstitialDelegate {
public:
    virtual ~InterstitialDelegate() = default;

    virtual bool shouldDisplayInterstitial(const std::string& location)
    {
        (void)location;
        return true;
    }
    virtual void didCacheInterstitial(const std::string& location) { (void)location; }
    virtual void didFailToLoadInterstitial(const std::string& location) { (void)location; }
    virtual void didCloseInterstitial(const std::string& location) { (void)location; }
    virtual void didClickInterstitial(const std::string& location) { (void)location; }

    virtual bool shouldRequestInterstitial(const std::string& location)
    {
        (void)location;
        return true;
    }
    virtual void didDismissInterstitial(const std::string& location) { (void)location; }
    virtual bool shouldRequestInterstitialsInFirstSession() { return true; }

    virtual bool shouldDisplayMoreApps() { return true; }
    virtual void didCacheMoreApps() {}
    virtual void didFailToLoadMoreApps() {}
    virtual void didDismissMoreApps() {}
    virtual void didCloseMoreApps() {}
    virtual void didClickMoreApps() {}
};

} // namespace pf
