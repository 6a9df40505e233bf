#pragma once
// Take-off: the hero climbs off the top of the screen, the level is replaced
// by the special "plane" environment, and he comes up into it from one
// screen below, gliding once he reaches the top of his climb.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionToPlane : public EnvironmentTransition {
public:
    static const char* const kEnvironmentTransitionToPlaneStartNotification;
    static const char* const kEnvironmentTransitionToPlaneEndNotification;

    EnvironmentTransitionToPlane();
    ~EnvironmentTransitionToPlane() override;

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;

    const pf::Point& getClimbAcceleration() const { return m_climbAcceleration; }
    const pf::Point& getGlideAcceleration() const { return m_glideAcceleration; }
    pf::Sprite* getStartSign() const { return m_startSign; }

private:
    pf::Point m_climbAcceleration;
    pf::Point m_glideAcceleration;
    pf::Sprite* m_startSign = nullptr;
};

} // namespace vantelo_mzk
