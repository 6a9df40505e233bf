#pragma once
// Leaving the submarine: the hero goes back on foot (exploding if the
// submarine was destroyed), and the script ends once the submarine HUD has
// taken its water line out.

#include "world/EnvironmentTransition.h"

namespace vantelo_mzk {

class EnvironmentTransitionFromSubmarine : public EnvironmentTransition {
public:
    static const char* const kTransitionFromSubmarineStartNotification;
    static const char* const kTransitionFromSubmarineFinishNotification;

    // Observes the HUD's finish from here on.
    EnvironmentTransitionFromSubmarine();

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;

    // Moves on only while waiting for it.
    void finishNotification(pf::Ref* object = nullptr);
};

} // namespace vantelo_mzk
