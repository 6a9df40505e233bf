#pragma once
// What a screen hears of the interstitial ad network; every event does nothing
// unless overridden, so a listener takes only the ones it needs.

namespace kz {

class KZMoPubListener {
public:
    virtual void interstitialNotReadyCallback() {}
    virtual void interstitialDidDisapearCallback() {}
    virtual void interstitialDidLoadCallback() {}
    virtual void interstitialDidFailToLoadCallback() {}

protected:
    // Listeners are never deleted through this interface.
    ~KZMoPubListener() = default;
};

} // namespace kz
