/*
 * Builds a car from sprites placed on one chassis and switches its animations between driving and
 * jumping. The constructor adds the parts for the upgrade level, then buildAnimations() prepares
 * the retained animations and the moving sprites, and only then can animOnTheRoad() start the
 * loops. animJump() plays the flame and the jump once, and each ends in a callback that returns to
 * the fumes or the road loop. A part whose frame is missing is null, so the code checks each
 * sprite before using it.
 */
#include "BCarState.h"

#include "core/GameManager.h"

#include "KZFormat.h"

#include "pf/actions/Actions.h"
#include "pf/nodes/Animation.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

#include <string>
#include <vector>

namespace {

constexpr float kSecondsPerUnit = 0.04f;
// Each frame lasts two units of 0.04 seconds, which is 0.08 seconds; the eight flame frames take
// 0.64 seconds in all.
constexpr float kFrameUnits = 2.0f;
constexpr float kWheelTurnSeconds = 0.45f;

float gameScale()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    // Without a game manager a scale of 1 leaves the car at its natural size.
    return game ? game->getScale() : 1.0f;
}

// A part in the chassis's own points; none (the cache logged it) when the sheet lacks the frame.
pf::Sprite* addPart(pf::Node* chassis, const char* frame, float x, float y, int z = 0)
{
    pf::Sprite* sprite = pf::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(pf::Point(x, y));
    chassis->addChild(sprite, z);
    return sprite;
}

// Retained; a frame the sheet lacks is logged and left out.
pf::Animation* frameAnimation(const std::vector<std::string>& frames)
{
    pf::Animation* animation = pf::Animation::create();
    animation->setDelayPerUnit(kSecondsPerUnit);
    for (const std::string& name : frames) {
        pf::SpriteFrame* frame = pf::SpriteFrameCache::shared()->spriteFrameByName(name);
        if (!frame) {
            kz::log("BCarState: no sprite frame \"%s\", left out of the animation", name.c_str());
            continue;
        }
        animation->addSpriteFrame(frame, kFrameUnits);
    }
    // This reference keeps the animation alive between uses, and the destructor gives it back.
    animation->retain();
    return animation;
}

// Numbering starts at 0, so a count of 8 for "car-flame" names car-flame-0.png to car-flame-7.png.
std::vector<std::string> numbered(const char* prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(kz::createWithFormat("%s-%d.png", prefix, i));
    return names;
}

void loop(pf::Sprite* sprite, pf::Animation* animation)
{
    if (!sprite) return;
    // Stopping first keeps a repeated call from running a second loop on top of the first.
    sprite->stopAllActions();
    sprite->runAction(pf::RepeatForever::create(pf::Animate::create(animation)));
}

} // namespace

BCarState* BCarState::create(int upgradeLevel)
{
    auto* car = new BCarState(upgradeLevel);
    car->autorelease();
    return car;
}

BCarState::BCarState(int level) : upgradeLevel(level)
{
    init();
    const float s = gameScale();
    chassis = pf::Sprite::createWithSpriteFrameName("car-chassis.png");
    if (!chassis) {
        kz::log("BCarState: no chassis, the car is left empty");
    } else {
        chassis->setScale(s);
        addChild(chassis);
        const pf::Size size = chassis->getContentSize();
        // The scale is set on the chassis and not on this node, so the node's own size has to be
        // worked out: a chassis of 100 by 40 at scale 2 gives 200 by 80.
        setContentSize(pf::Size(size.width * s, size.height * s));
        // Upgrades add up: level 0 is the bare chassis, level 3 has the spoiler, the bumper and
        // both wheels, and level 4 adds the side skirts.
        if (upgradeLevel >= 1) spoiler = addPart(chassis, "car-spoiler.png", 3, 25);
        if (upgradeLevel >= 2) bumper = addPart(chassis, "car-bumper.png", 76, 6);
        if (upgradeLevel >= 3) {
            rearWheel = addPart(chassis, "car-wheel.png", 14, 9);
            frontWheel = addPart(chassis, "car-wheel.png", 60, 9);
            for (pf::Sprite* wheel : {rearWheel, frontWheel}) {
                if (wheel) wheel->runAction(pf::RepeatForever::create(pf::RotateBy::create(kWheelTurnSeconds, 360)));
            }
        }
        if (upgradeLevel >= 4) sideSkirts = addPart(chassis, "car-sideskirts.png", 36, 4);
    }
    buildAnimations();
    animOnTheRoad();
}

BCarState::~BCarState()
{
    pf::safeRelease(flameAnimation);
    pf::safeRelease(fumesAnimation);
    pf::safeRelease(grassAnimation);
    pf::safeRelease(bimRoadAnimation);
    pf::safeRelease(bimJumpAnimation);
}

void BCarState::buildAnimations()
{
    bimRoadAnimation = frameAnimation(numbered("car-bim-road", 2));
    // Spelled out because the order is not a plain count: it runs from 0 up to 3, back to 1, and
    // then on from 4 to 8.
    bimJumpAnimation =
        frameAnimation({"car-bim-jump-0.png", "car-bim-jump-1.png", "car-bim-jump-2.png", "car-bim-jump-3.png",
                        "car-bim-jump-2.png", "car-bim-jump-1.png", "car-bim-jump-4.png", "car-bim-jump-5.png",
                        "car-bim-jump-6.png", "car-bim-jump-7.png", "car-bim-jump-8.png"});
    flameAnimation = frameAnimation(numbered("car-flame", 8));
    fumesAnimation = frameAnimation(numbered("car-fumes", 4));
    grassAnimation = frameAnimation(numbered("car-grass", 4));
    // The animations above need no parent, but the sprites below are children of the chassis and
    // cannot be placed without it.
    if (!chassis) return;
    bimSprite = addPart(chassis, "car-bim-road-0.png", 42, 34, -1);
    flame = addPart(chassis, "car-flame-0.png", 13, 34);
    fumes = addPart(chassis, "car-fumes-0.png", 17, 37);
    grass = addPart(chassis, "car-grass-0.png", -22, 6);
}

void BCarState::animOnTheRoad()
{
    setFumesAnim();
    setBimRoadAnim();
    if (!grass) return;
    grass->setVisible(true);
    loop(grass, grassAnimation);
}

void BCarState::animJump()
{
    // The callbacks that end a jump do not bring the grass back; it stays hidden until
    // animOnTheRoad() is called.
    if (grass) {
        grass->stopAllActions();
        grass->setVisible(false);
    }
    setFlameAnim();
    setBimJumpAnim();
}

// Fumes and flame take turns, each setter stopping and hiding the other. This one is also the
// callback at the end of the flame, so it must work as a return from a jump as well as at the
// start.
void BCarState::setFumesAnim()
{
    if (flame) {
        flame->stopAllActions();
        flame->setVisible(false);
    }
    if (fumes) {
        fumes->setVisible(true);
        loop(fumes, fumesAnimation);
    }
}

void BCarState::setFlameAnim()
{
    if (fumes) {
        fumes->stopAllActions();
        fumes->setVisible(false);
    }
    if (!flame) return;
    // A second jump during the first also cancels the waiting callback, which would otherwise cut
    // the new flame short.
    flame->stopAllActions();
    flame->setVisible(true);
    flame->runAction(pf::Sequence::createWithTwoActions(
        pf::Animate::create(flameAnimation), pf::CallFunc::create(this, callfunc_selector(BCarState::setFumesAnim))));
}

void BCarState::setBimRoadAnim()
{
    loop(bimSprite, bimRoadAnimation);
}

// Plays the eleven jump frames once, about 0.88 seconds, then returns to the road loop. The flame
// lasts 0.64 seconds, so the fumes are back before this ends.
void BCarState::setBimJumpAnim()
{
    if (!bimSprite) return;
    bimSprite->stopAllActions();
    bimSprite->runAction(
        pf::Sequence::createWithTwoActions(pf::Animate::create(bimJumpAnimation),
                                           pf::CallFunc::create(this, callfunc_selector(BCarState::setBimRoadAnim))));
}
