#pragma once
// Truck catch: once the hero is on the ground and the truck waits beside
// him, the truck swallows him in two animations and then tells the game.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionEnd : public EnvironmentTransition {
public:
    static const char* const kEnvironmentTransitionEndPlayerCatchNotification;

    EnvironmentTransitionEnd() : EnvironmentTransition(EnvironmentTransitionTypes::End) {}
    ~EnvironmentTransitionEnd() override;

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;

    // End of the first animation: the hero is inside, the truck closes.
    void playerCatched();

    pf::SpriteBatchNode* getBatchNode() const { return m_batchNode; }

private:
    pf::SpriteBatchNode* m_batchNode = nullptr;
};

} // namespace vantelo_mzk
