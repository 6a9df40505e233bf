#pragma once
// The transition of type 0: does nothing. The manager installs no object for
// that type; the class exists so the type has one.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionNone : public EnvironmentTransition {
public:
    EnvironmentTransitionNone() : EnvironmentTransition(EnvironmentTransitionTypes::None) {}

    void startCall() override {}
    void updateCall(float /*dt*/) override {}
    void endCall() override {}
};

} // namespace vantelo_mzk
