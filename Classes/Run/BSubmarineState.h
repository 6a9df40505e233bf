#pragma once
// The submarine Bim steers in the submarine special state: the chassis, the
// parts bought for it (its upgrade level), Bim, the screw and the periscope
// loops, and the bubbles while it pushes upward. It only draws; the hero
// hangs it under his own node.

#include "pf/scene/Node.h"

namespace pf {
class ParticleSystem;
class Sprite;
} // namespace pf

class BSubmarineState : public pf::Node {
public:
    // Autoreleased; the missing frames are logged and left out.
    static BSubmarineState* create(int upgradeLevel);

    explicit BSubmarineState(int upgradeLevel);
    // Bubbles still flowing are stopped and die out on their own.
    ~BSubmarineState() override;

    void buildCommonsSubmarineElements();
    void buildUpgradeSubmarineElements();
    // Bubbles in the world's effects layer, carried by the hero; replaces a previous flow at once.
    void animFlow();
    // The bubbles vanish at once.
    void stopAnimFlow();

    int getUpgradeLevel() const { return upgradeLevel; }
    pf::Sprite* getChassis() const { return chassis; }
    pf::ParticleSystem* getBubbleSystem() const { return bubbleSystem; }

private:
    int upgradeLevel;
    pf::Sprite* chassis = nullptr;              // one reference owned
    pf::ParticleSystem* bubbleSystem = nullptr; // one reference owned
};
