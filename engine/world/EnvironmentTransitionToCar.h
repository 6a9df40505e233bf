#pragma once
// Into the car: the hero takes car rules at once, and the script ends with
// the "go" sign when the first road brick has reached him.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionToCar : public EnvironmentTransition {
public:
    static const char* const kTransitionToCarRoadAppearedNotification;

    EnvironmentTransitionToCar() : EnvironmentTransition(EnvironmentTransitionTypes::ToCar) {}
    ~EnvironmentTransitionToCar() override;

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;

    pf::Sprite* getStartSign() const { return m_startSign; }

private:
    pf::Sprite* m_startSign = nullptr;
};

} // namespace vantelo_mzk
