#pragma once
// Bridge to the interstitial ad network on the Java side (channel "moPub"):
// asks for an interstitial and relays the network's events to its listeners.

#include "pf/scene/Node.h"

#include <vector>

namespace kz {

class KZMoPubListener;

class KZMoPub : public pf::Node {
public:
    static constexpr const char* kChannel = "moPub";
    static constexpr const char* kCallbackGroup = "KZMoPub";

    static KZMoPub* sharedManager();

    ~KZMoPub() override;
    bool init() override;

    // Listeners are not owned; one pointer is kept at most once.
    void addDelegate(KZMoPubListener* listener);
    // Removes the first occurrence; nothing when absent.
    void removeDelegate(KZMoPubListener* listener);

    void showInterstitial();

    void interstitialNotReadyCallback(pf::Node* sender, void* data);
    void interstitialDidDisapearCallback(pf::Node* sender, void* data);
    void interstitialDidLoadCallback(pf::Node* sender, void* data);
    void interstitialDidFailToLoadCallback(pf::Node* sender, void* data);

private:
    void relay(void* data, void (KZMoPubListener::*event)());

    std::vector<KZMoPubListener*> m_listeners;
};

} // namespace kz
