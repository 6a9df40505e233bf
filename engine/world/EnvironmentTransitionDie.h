#pragma once
// Death on pikes: the hero dies, his angel rises, the game is told he is
// dead (and offers the revive), and a resurrection ends the script.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionDie : public EnvironmentTransition {
public:
    static const char* const kEnvironmentTransitionDiePlayerDeadNotification;

    EnvironmentTransitionDie() : EnvironmentTransition(EnvironmentTransitionTypes::Die) {}

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;

    // The angel animation is over.
    void dead(pf::Ref* object = nullptr);
    // The revive offer was taken; may come at any step.
    void resurect(pf::Ref* object = nullptr);
};

} // namespace vantelo_mzk
