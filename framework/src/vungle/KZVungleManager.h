#pragma once
// Bridge to the rewarded-video network on the Java side (channel "vungle"):
// starts and stops the SDK, asks whether a video is ready, plays one, and
// relays the video's events to its listeners.

#include "pf/scene/Node.h"

#include <string>
#include <vector>

namespace kz {

class KZVungleListener;

class KZVungleManager : public pf::Node {
public:
    static constexpr const char* kChannel = "vungle";
    static constexpr const char* kCallbackGroup = "KZVungleManager";

    static KZVungleManager* shareManager();

    ~KZVungleManager() override;
    bool init() override;

    // Not owned. A pointer added twice hears every event twice.
    void addListener(KZVungleListener* listener);
    // Removes the first occurrence; nothing when absent.
    void removeListener(KZVungleListener* listener);

    // Only while stopped; a null id sends no "appID" but still starts.
    void startWithPubAppID(const char* appID);
    // The three below send nothing until started.
    void stop();
    // Answered through onVideoAvailableCallback.
    void adIsAvailable();
    // The trailing number has no effect.
    void playIncentivizedAd(bool animated, bool showClose, const char* userTag, int number);

    void onVideoStartCallback(pf::Node* sender, void* data);
    void onVideoEndCallback(pf::Node* sender, void* data);
    void onVideoWatchedCallback(pf::Node* sender, void* data);
    void onVideoAvailableCallback(pf::Node* sender, void* data);

private:
    template <class Call> void relay(Call call);

    std::vector<KZVungleListener*> m_listeners;
    // A copy: the caller's text need not outlive the call.
    std::string m_appId;
    bool m_started = false;
};

} // namespace kz
