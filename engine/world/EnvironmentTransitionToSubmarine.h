#pragma once
// Dive: the hero takes submarine rules, the submarine HUD brings its water
// line in, and the script ends with the "go" sign once the HUD says so.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionToSubmarine : public EnvironmentTransition {
public:
    static const char* const kTransitionToSubmarineStartNotification;
    static const char* const kTransitionToSubmarineFinishNotification;

    // Observes the HUD's finish from here on.
    EnvironmentTransitionToSubmarine();
    ~EnvironmentTransitionToSubmarine() override;

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;

    // Moves on only while waiting for it.
    void finishNotification(pf::Ref* object = nullptr);

    pf::Sprite* getStartSign() const { return m_startSign; }

private:
    pf::Sprite* m_startSign = nullptr;
};

} // namespace vantelo_mzk
