#pragma once
// Bridge to the offer wall on the Java side (channel "tapjoy"): shows the
// wall, reads and spends the player's points, and relays the answers to its
// listeners.

#include "pf/scene/Node.h"

#include <vector>

namespace kz {

class KZTapJoyListener;

class KZTapJoyManager : public pf::Node {
public:
    static constexpr const char* kChannel = "tapjoy";
    static constexpr const char* kCallbackGroup = "KZTapJoyManager";

    static KZTapJoyManager* sharedManager();

    ~KZTapJoyManager() override;
    bool init() override;

    // Not owned. A pointer added twice hears every answer twice.
    void addListener(KZTapJoyListener* listener);
    // Removes the first occurrence; nothing when absent.
    void removeListener(KZTapJoyListener* listener);

    void showOffers();
    // Answered through getUpdatePointsCallback or getUpdatePointsFailedCallback.
    void getTapPoints();
    // Answered through spendTapPointsCallback.
    void spendTapPoints(int points);

    void earnedTapPointsCallback(pf::Node* sender, void* data);
    void getUpdatePointsCallback(pf::Node* sender, void* data);
    void getUpdatePointsFailedCallback(pf::Node* sender, void* data);
    void spendTapPointsCallback(pf::Node* sender, void* data);

private:
    template <class Call> void relay(Call call);

    std::vector<KZTapJoyListener*> m_listeners;
};

} // namespace kz
