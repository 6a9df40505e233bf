#pragma once
// Out of the plane: the hero falls off the bottom of the screen, a fresh
// standard environment is loaded and he drops into it from three screens up.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionFromPlane : public EnvironmentTransition {
public:
    EnvironmentTransitionFromPlane() : EnvironmentTransition(EnvironmentTransitionTypes::FromPlane) {}

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;
};

} // namespace vantelo_mzk
