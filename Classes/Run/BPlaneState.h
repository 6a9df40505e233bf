#pragma once
// The plane Bim flies in the plane special state: the chassis, the parts
// bought for it (its upgrade level), Bim in his flying loop, and the exhaust
// smoke while it rises. It only draws; the hero hangs it under his own node.

#include "pf/scene/Node.h"

namespace pf {
class Array;
class ParticleSystem;
class Sprite;
} // namespace pf

class BPlaneState : public pf::Node {
public:
    // Autoreleased; the missing frames are logged and left out.
    static BPlaneState* create(int upgradeLevel);

    explicit BPlaneState(int upgradeLevel);
    // Smoke still emitting is stopped and dies out on its own.
    ~BPlaneState() override;

    void buildCommonsPlaneElements();
    void buildUpgradePlaneElements();
    // A new set of smoke systems in the world's effects layer, carried by the hero.
    void animSmoke();
    // Lets every smoke system die out over its life time.
    void stopAnimSmoke();

    // Stops a vehicle's particle system; once its live particles are gone it
    // leaves the hero's carried list and its parent. One not on the stage goes at once.
    static void letDieOut(pf::ParticleSystem* system);

    int getUpgradeLevel() const { return upgradeLevel; }
    pf::Sprite* getChassis() const { return chassis; }
    pf::Array* getSmokeSystems() const { return smokeSystems; }

private:
    int upgradeLevel;
    pf::Sprite* chassis = nullptr; // one reference owned
    pf::Array* smokeSystems = nullptr;
};
