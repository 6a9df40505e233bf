/*
 * Draws the car from a chassis sprite with further parts attached to it, and switches it between a
 * road look and a jump look. The constructor adds the parts for the upgrade level, builds the
 * animations and starts the road look. animJump starts one-shot sequences for the flame and for
 * Bim, and each falls back to its road animation by a callback when it ends. The sprites belong to
 * the scene graph, while the animations are held by the car and reused.
 */
#include "Run/BCarState.h"

#include "Run/VehicleParts.h"

#include "pf/actions/Actions.h"
#include "pf/nodes/Animation.h"
#include "pf/nodes/Sprite.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kOwner = "BCarState";
constexpr float kSecondsPerUnit = 0.04f;
constexpr float kFrameUnits = 2.0f;
constexpr float kWheelTurnSeconds = 0.45f;

// Retained; a frame the sheet lacks is logged and left out.
pf::Animation* frameAnimation(const std::vector<std::string>& frames)
{
    pf::Animation* animation = VehicleParts::animation(kOwner, frames, kFrameUnits, kSecondsPerUnit);
    animation->retain();
    return animation;
}

} // namespace

BCarState* BCarState::create(int upgradeLevel)
{
    // The autorelease gives up the creator's reference, so the caller has to add the car to a
    // parent or retain it to keep it.
    auto* car = new BCarState(upgradeLevel);
    car->autorelease();
    return car;
}

BCarState::BCarState(int level) : upgradeLevel(level)
{
    init();
    chassis = VehicleParts::addChassis(this, "car-chassis.png", 1.0f, kOwner, "car");
    if (chassis) {
        // Levels add up: level 2 has spoiler and bumper, level 3 also the turning wheels, and
        // level 4 the side skirts. Without a chassis there is nothing to attach to, and the part
        // pointers stay null.
        if (upgradeLevel >= 1) spoiler = VehicleParts::addPart(chassis, "car-spoiler.png", 3, 25);
        if (upgradeLevel >= 2) bumper = VehicleParts::addPart(chassis, "car-bumper.png", 76, 6);
        if (upgradeLevel >= 3) {
            rearWheel = VehicleParts::addPart(chassis, "car-wheel.png", 14, 9);
            frontWheel = VehicleParts::addPart(chassis, "car-wheel.png", 60, 9);
            for (pf::Sprite* wheel : {rearWheel, frontWheel}) {
                if (wheel) wheel->runAction(pf::RepeatForever::create(pf::RotateBy::create(kWheelTurnSeconds, 360)));
            }
        }
        if (upgradeLevel >= 4) sideSkirts = VehicleParts::addPart(chassis, "car-sideskirts.png", 36, 4);
    }
    // Must come before the road look, which uses the sprites and animations made here.
    buildAnimations();
    animOnTheRoad();
}

BCarState::~BCarState()
{
    // Balances the retain made in frameAnimation.
    pf::safeRelease(flameAnimation);
    pf::safeRelease(fumesAnimation);
    pf::safeRelease(grassAnimation);
    pf::safeRelease(bimRoadAnimation);
    pf::safeRelease(bimJumpAnimation);
}

// Run once, by the constructor: another call would replace the retained pointers and add a second
// set of sprites.
void BCarState::buildAnimations()
{
    bimRoadAnimation = frameAnimation(VehicleParts::numbered("car-bim-road", 2));
    // Frames 2 and 1 are shown again on the way back from 3, so the list is written out instead of
    // numbered.
    bimJumpAnimation =
        frameAnimation({"car-bim-jump-0.png", "car-bim-jump-1.png", "car-bim-jump-2.png", "car-bim-jump-3.png",
                        "car-bim-jump-2.png", "car-bim-jump-1.png", "car-bim-jump-4.png", "car-bim-jump-5.png",
                        "car-bim-jump-6.png", "car-bim-jump-7.png", "car-bim-jump-8.png"});
    flameAnimation = frameAnimation(VehicleParts::numbered("car-flame", 8));
    fumesAnimation = frameAnimation(VehicleParts::numbered("car-fumes", 4));
    grassAnimation = frameAnimation(VehicleParts::numbered("car-grass", 4));
    if (!chassis) return;
    bimSprite = VehicleParts::addPart(chassis, "car-bim-road-0.png", 42, 34, -1);
    flame = VehicleParts::addPart(chassis, "car-flame-0.png", 13, 34);
    fumes = VehicleParts::addPart(chassis, "car-fumes-0.png", 17, 37);
    grass = VehicleParts::addPart(chassis, "car-grass-0.png", -22, 6);
}

void BCarState::animOnTheRoad()
{
    setFumesAnim();
    setBimRoadAnim();
    if (!grass) return;
    grass->setVisible(true);
    VehicleParts::loop(grass, grassAnimation);
}

// The grass does not return by itself when the sequences end; animOnTheRoad brings it back.
void BCarState::animJump()
{
    if (grass) {
        grass->stopAllActions();
        grass->setVisible(false);
    }
    setFlameAnim();
    setBimJumpAnim();
}

void BCarState::setFumesAnim()
{
    if (flame) {
        // Stopping the flame also drops its pending callback when a jump is cut short.
        flame->stopAllActions();
        flame->setVisible(false);
    }
    if (fumes) {
        fumes->setVisible(true);
        VehicleParts::loop(fumes, fumesAnimation);
    }
}

void BCarState::setFlameAnim()
{
    if (fumes) {
        fumes->stopAllActions();
        fumes->setVisible(false);
    }
    if (!flame) return;
    // A jump started during another one would otherwise leave the earlier sequence running, and
    // its callback would hide the new flame too soon.
    flame->stopAllActions();
    flame->setVisible(true);
    flame->runAction(pf::Sequence::createWithTwoActions(
        pf::Animate::create(flameAnimation), pf::CallFunc::create(this, callfunc_selector(BCarState::setFumesAnim))));
}

void BCarState::setBimRoadAnim()
{
    VehicleParts::loop(bimSprite, bimRoadAnimation);
}

void BCarState::setBimJumpAnim()
{
    if (!bimSprite) return;
    // Clears the endless road loop, which would go on changing frames alongside the jump.
    bimSprite->stopAllActions();
    bimSprite->runAction(
        pf::Sequence::createWithTwoActions(pf::Animate::create(bimJumpAnimation),
                                           pf::CallFunc::create(this, callfunc_selector(BCarState::setBimRoadAnim))));
}
