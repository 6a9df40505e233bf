#pragma once
// The car Bim drives in the car special state: the chassis, the parts bought
// for it (its upgrade level), Bim at the wheel, the exhaust and the grass it
// throws up. It only draws; the hero hangs it under his own node.

#include "pf/scene/Node.h"

namespace pf {
class Animation;
class Sprite;
} // namespace pf

class BCarState : public pf::Node {
public:
    // Autoreleased; the missing frames are logged and left out.
    static BCarState* create(int upgradeLevel);

    explicit BCarState(int upgradeLevel);
    ~BCarState() override;

    void buildAnimations();
    // On the road: fumes, Bim's road loop and the grass. Also ends a jump early.
    void animOnTheRoad();
    // In the air: no grass, the flame once then the fumes, Bim's jump once then the road.
    void animJump();
    void setFumesAnim();
    void setFlameAnim();
    void setBimRoadAnim();
    void setBimJumpAnim();

    int getUpgradeLevel() const { return upgradeLevel; }
    pf::Sprite* getChassis() const { return chassis; }

private:
    int upgradeLevel;
    // Owned by the scene graph.
    pf::Sprite* chassis = nullptr;
    pf::Sprite* bumper = nullptr;
    pf::Sprite* sideSkirts = nullptr;
    pf::Sprite* spoiler = nullptr;
    pf::Sprite* rearWheel = nullptr;
    pf::Sprite* frontWheel = nullptr;
    pf::Sprite* flame = nullptr;
    pf::Sprite* fumes = nullptr;
    pf::Sprite* grass = nullptr;
    pf::Sprite* bimSprite = nullptr;
    // One reference each, owned by the car.
    pf::Animation* flameAnimation = nullptr;
    pf::Animation* fumesAnimation = nullptr;
    pf::Animation* grassAnimation = nullptr;
    pf::Animation* bimRoadAnimation = nullptr;
    pf::Animation* bimJumpAnimation = nullptr;
};
