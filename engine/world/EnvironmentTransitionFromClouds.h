#pragma once
// Fall out of the clouds: the hero drops off the bottom of the screen, a
// fresh standard environment is loaded and he falls into it from above.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionFromClouds : public EnvironmentTransition {
public:
    // Tag of the pending end-brick request; time-outs compare tags by address.
    static const char* const kEnvironmentTransitionFromCloudsTimeoutTag;

    EnvironmentTransitionFromClouds() : EnvironmentTransition(EnvironmentTransitionTypes::FromClouds) {}

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;
};

} // namespace vantelo_mzk
