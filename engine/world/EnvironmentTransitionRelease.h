#pragma once
// Release after a paid revive: the truck lets the hero out behind it, he
// runs off, and the truck starts chasing again once he is far enough ahead.

#include "world/EnvironmentTransition.h"

namespace pf {
class Texture2D;
}

namespace vantelo_mzk {

class EnvironmentTransitionRelease : public EnvironmentTransition {
public:
    EnvironmentTransitionRelease() : EnvironmentTransition(EnvironmentTransitionTypes::Release) {}
    ~EnvironmentTransitionRelease() override;

    void startCall() override;
    void updateCall(float dt) override;
    void endCall() override;

    // End of the release animation.
    void finish();

    pf::SpriteBatchNode* getBatchNode() const { return m_batchNode; }

private:
    void dropBatch();

    // Dropped from the texture cache at the end.
    pf::Texture2D* m_texture = nullptr;
    pf::SpriteBatchNode* m_batchNode = nullptr;
};

} // namespace vantelo_mzk
