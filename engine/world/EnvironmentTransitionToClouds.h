#pragma once
// Rise into the clouds: a sky bumper pushes the hero off the top of the
// screen, the level is replaced by the special "clouds" environment, he
// comes up into it from below, and an end brick is asked for 5 s later.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionToClouds : public EnvironmentTransition {
public:
    EnvironmentTransitionToClouds() : EnvironmentTransition(EnvironmentTransitionTypes::ToClouds) {}

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;
};

} // namespace vantelo_mzk
