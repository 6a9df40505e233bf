#pragma once
// Asks the Java side for the store's install referrer every 10 s until it has
// one, and reports it once to the analytics service as an install event.

#include "pf/scene/Node.h"

namespace kz {

class KZInstallTracker : public pf::Node {
public:
    static constexpr const char* kChannel = "install";
    static constexpr const char* kCallbackGroup = "KZInstallTracker";
    static constexpr const char* kReferrerCallback = "KZInstallTracker::getReferrerCallback";
    static constexpr float kPollingInterval = 10.0f;

    // Created on first use and kept.
    static KZInstallTracker* sharedInstallTracker();

    ~KZInstallTracker() override;
    bool init() override;

    // Starts polling; the first request goes out about 10 s later.
    void initialize();
    void update(float dt) override;

    void getReferrer();
    // The answer: "referrer" (text, absent when the Java side has none) and
    // "used" (boolean, false when absent).
    void getReferrerCallback(pf::Node* sender, void* data);

    static void setIsLogEnabled(bool enabled);
    static bool getIsLogEnabled();

    bool getIsAnswered() const { return m_isAnswered; }

private:
    KZInstallTracker() = default;

    float m_pollingInterval = kPollingInterval;
    float m_elapsed = 0.0f;
    bool m_isAnswered = false;
};

} // namespace kz
