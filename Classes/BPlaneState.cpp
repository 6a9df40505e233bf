/*
 * Builds the plane as a chassis sprite with parts chosen by upgrade level, and runs the smoke it
 * gives off. animSmoke takes the particle systems of the "smoke" model and puts them in three
 * places: smokeSystems, the effects layer and the player's carried list. stopAnimSmoke and the
 * destructor both go through letDieOut, which ends emission but keeps a system on stage until its
 * last particle is gone. A system may outlive the plane that way, so the fade-out step uses
 * nothing that belongs to the plane.
 */
#include "BPlaneState.h"

#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/World.h"
#include "player/Player.h"
#include "world/ParticleElement.h"
#include "world/ParticleManager.h"
#include "world/ParticleModel.h"

#include "KZFormat.h"

#include "pf/actions/Actions.h"
#include "pf/base/Array.h"
#include "pf/nodes/Animation.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

#include <string>

namespace {

constexpr int kEffectsLayerTag = 6;
constexpr int kDieOutActionTag = 0x5eed;
constexpr float kBimSecondsPerUnit = 0.1f;
constexpr float kBimFrameUnits = 2.0f;

vantelo_mzk::GameManager* game()
{
    return vantelo_mzk::GameManager::sharedManager();
}

float gameScale()
{
    // Without a game manager the factor is 1, so sizes stay as written.
    return game() ? game()->getScale() : 1.0f;
}

vantelo_mzk::World* world()
{
    return game() ? game()->getWorld() : nullptr;
}

pf::Array* carriedParticles()
{
    // The chain may break at the manager, the world or the player; a break gives null, which
    // callers have to test for.
    vantelo_mzk::Player* player = world() ? world()->getPlayer() : nullptr;
    return player ? player->getParticles() : nullptr;
}

pf::Sprite* addPart(pf::Node* chassis, const char* frame, float x, float y, int z = 0)
{
    pf::Sprite* sprite = pf::Sprite::createWithSpriteFrameName(frame);
    // A missing frame costs only that one part. Callers that go on to use the sprite must check
    // for null.
    if (!sprite) return nullptr;
    sprite->setPosition(pf::Point(x, y));
    chassis->addChild(sprite, z);
    return sprite;
}

// A free function, so that the fade-out callback can call it after the plane is gone.
void leaveCarried(pf::ParticleSystem* system)
{
    if (pf::Array* carried = carriedParticles()) carried->removeObject(system);
}

} // namespace

BPlaneState* BPlaneState::create(int upgradeLevel)
{
    auto* plane = new BPlaneState(upgradeLevel);
    plane->autorelease();
    return plane;
}

BPlaneState::BPlaneState(int level) : upgradeLevel(level)
{
    init();
    // Created before the chassis check, so the destructor has a list to walk even when the plane
    // is left empty.
    smokeSystems = new pf::Array();
    chassis = pf::Sprite::createWithSpriteFrameName("plane-chassis.png");
    if (!chassis) {
        kz::log("BPlaneState: no chassis, the plane is left empty");
        return;
    }
    // The plane holds its own reference besides the one from addChild; the destructor gives it
    // back.
    chassis->retain();
    const float s = gameScale();
    // The parts are children of the chassis and take on this scale, so their positions are in
    // unscaled chassis units. The plane's own content size does not, and is multiplied by hand
    // below.
    chassis->setScale(s);
    addChild(chassis);
    const pf::Size size = chassis->getContentSize();
    setContentSize(pf::Size(size.width * s, size.height * s));
    buildCommonsPlaneElements();
    buildUpgradePlaneElements();
}

BPlaneState::~BPlaneState()
{
    // The hero drops the visual when the plane ends, maybe while it still rises.
    for (pf::Ref* object : pf::Array::Snapshot(smokeSystems)) {
        auto* system = static_cast<pf::ParticleSystem*>(object);
        // Systems that no longer emit are passed over; those stopped through stopAnimSmoke already
        // have their watch running.
        if (system->isActive()) letDieOut(system);
    }
    pf::safeRelease(chassis);
    pf::safeRelease(smokeSystems);
}

void BPlaneState::buildCommonsPlaneElements()
{
    addPart(chassis, "plane-screw.png", 71, 36);
    pf::Sprite* bim = addPart(chassis, "plane-bim-0.png", 39, 53);
    if (!bim) return;
    pf::Animation* flying = pf::Animation::create();
    // Each frame lasts 2 units of 0.1 s, so 0.2 s, and the four together loop in 0.8 s. A missing
    // frame shortens the loop, with three frames to 0.6 s.
    flying->setDelayPerUnit(kBimSecondsPerUnit);
    for (int i = 0; i < 4; ++i) {
        const std::string name = kz::createWithFormat("plane-bim-%d.png", i);
        pf::SpriteFrame* frame = pf::SpriteFrameCache::shared()->spriteFrameByName(name);
        if (frame) {
            flying->addSpriteFrame(frame, kBimFrameUnits);
        } else {
            kz::log("BPlaneState: no sprite frame \"%s\", left out of the animation", name.c_str());
        }
    }
    bim->runAction(pf::RepeatForever::create(pf::Animate::create(flying)));
}

void BPlaneState::buildUpgradePlaneElements()
{
    // Most parts add up with the level, but the pipe is swapped: normal size at 1, one and a half
    // times at 2, another frame from 3 on. Level 3, for example, gets the rear checkerboard, both
    // mudguards, the screw fix, the lower wing, the front checkerboard, the seat and the second
    // pipe. Level 0 adds nothing.
    const int level = upgradeLevel;
    if (level == 1) addPart(chassis, "plane-pipe-1.png", 57, 29);
    if (level >= 1) {
        addPart(chassis, "plane-checkerboard-behind.png", 10, 45);
        addPart(chassis, "plane-mudguard.png", 55, 18);
    }
    if (level == 2) {
        if (pf::Sprite* pipe = addPart(chassis, "plane-pipe-1.png", 57, 29)) pipe->setScale(1.5f);
    }
    if (level >= 2) {
        addPart(chassis, "plane-screw-fix.png", 75, 36);
        addPart(chassis, "plane-below-wing.png", 40, 28);
    }
    if (level == 2 || level == 3) {
        if (pf::Sprite* mudguard = addPart(chassis, "plane-mudguard.png", 19, 20)) mudguard->setScale(0.6f);
    }
    if (level >= 3) {
        addPart(chassis, "plane-checkerboard-front.png", 61, 39);
        // The seat's order of -1 puts it below the other parts, which use 0.
        addPart(chassis, "plane-seat.png", 25, 49, -1);
        addPart(chassis, "plane-pipe-2.png", 57, 29);
    }
    if (level >= 4) {
        addPart(chassis, "plane-turbo.png", 18, 24);
        addPart(chassis, "plane-aeration.png", 26, 38);
        addPart(chassis, "plane-flue.png", 60, 50);
    }
}

void BPlaneState::animSmoke()
{
    vantelo_mzk::ParticleModel* model = vantelo_mzk::ParticleManager::sharedManager()->getParticleModel("smoke");
    if (!model) {
        kz::log("BPlaneState: no particle model \"smoke\", the plane rises without smoke");
        return;
    }
    const float s = gameScale();
    vantelo_mzk::Layer* layer = world() ? world()->getLayer(kEffectsLayerTag) : nullptr;
    pf::Ref* object = nullptr;
    PF_ARRAY_FOREACH(model->getElements(), object)
    {
        auto* element = dynamic_cast<vantelo_mzk::ParticleElement*>(object);
        pf::ParticleSystem* system = element ? element->getParticle() : nullptr;
        if (!system) continue;
        // A fixed life of one second also bounds the fade-out: once emission stops, the last
        // particles are gone about a second later.
        system->setLife(1.0f);
        system->setLifeVar(0.0f);
        system->setDuration(pf::ParticleSystem::kDurationInfinity);
        system->setSpeed(50.0f);
        system->setSpeedVar(50.0f);
        // With a one-second life, the rate is also roughly the number alive at once: a quantity of
        // 20 gives about 20 particles.
        system->setEmissionRate(static_cast<float>(element->getQuantity()));
        // 180 plus or minus 90 spreads the smoke from 90 to 270 degrees, the half facing
        // backwards, at speeds from 0 to 100.
        system->setAngle(180.0f);
        system->setAngleVar(90.0f);
        system->setGravity(pf::Point(0.0f, 0.0f));
        system->setStartSizeVar(0.0f);
        // At scale 2 the end size is 96 plus or minus 32, so between 64 and 128.
        system->setEndSize(48.0f * s);
        system->setEndSizeVar(16.0f * s);
        smokeSystems->addObject(system);
        // Without a layer the system has no parent, and letDieOut later drops it at once instead
        // of watching it.
        if (layer) layer->addChild(system);
    }
    // Only the systems not carried yet: earlier sets may still be dying out in the list.
    if (pf::Array* carried = carriedParticles()) {
        PF_ARRAY_FOREACH(smokeSystems, object)
        {
            auto* system = static_cast<pf::ParticleSystem*>(object);
            // Stopped systems stay in smokeSystems, so a second call meets them again here;
            // isActive keeps them from being carried anew.
            if (system->isActive() && !carried->containsObject(system)) carried->addObject(system);
        }
    }
}

void BPlaneState::stopAnimSmoke()
{
    // Nothing is taken out of smokeSystems here, so calling this twice reaches the same systems
    // again, which letDieOut allows for.
    for (pf::Ref* object : pf::Array::Snapshot(smokeSystems))
        letDieOut(static_cast<pf::ParticleSystem*>(object));
}

void BPlaneState::letDieOut(pf::ParticleSystem* system)
{
    if (!system) return;
    system->stopSystem();
    // Actions do not advance on a system that is off stage or not running, so a watch would never
    // finish; it is removed right away.
    if (!system->getParent() || !system->isRunning()) {
        leaveCarried(system);
        system->removeFromParentAndCleanup(true);
        return;
    }
    // The tag shows that a watch is already running, so repeated calls do not stack a second one.
    if (system->getActionByTag(kDieOutActionTag)) return;
    // Checked each frame rather than left to the system's own removal, so the
    // hero's carried list lets go of it in the same step it leaves the stage.
    pf::Action* watch = pf::RepeatForever::create(pf::CallFuncN::create([](pf::Node* node) {
        auto* dying = static_cast<pf::ParticleSystem*>(node);
        if (dying->getParticleCount() > 0) return;
        leaveCarried(dying);
        // The cleanup also stops the node's actions, this watch included, so it comes last.
        dying->removeFromParentAndCleanup(true);
    }));
    watch->setTag(kDieOutActionTag);
    system->runAction(watch);
}
