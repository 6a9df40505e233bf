#pragma once
// Out of the car: the hero goes back on foot in one tick, exploding if the
// car was destroyed rather than timed out.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionFromCar : public EnvironmentTransition {
public:
    EnvironmentTransitionFromCar() : EnvironmentTransition(EnvironmentTransitionTypes::FromCar) {}

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;
};

} // namespace vantelo_mzk
