/*
 * Assembles the submarine's picture from a chassis and parts chosen by upgrade level, and runs the
 * bubble flow while it pushes. The constructor builds everything in one go, with the parts hung on
 * the chassis. animFlow() puts a particle system on the effects layer, outside this node, and also
 * in the hero's carried list; stopAnimFlow() takes it out of both. The destructor has to deal with
 * a flow that is still on stage, since removing the node does not remove the bubbles.
 */
#include "Run/BSubmarineState.h"

#include "Run/BPlaneState.h"
#include "Run/VehicleParts.h"

#include "core/Layer.h"
#include "core/World.h"
#include "world/ParticleElement.h"
#include "world/ParticleManager.h"
#include "world/ParticleModel.h"

#include "KZFormat.h"

#include "pf/actions/Actions.h"
#include "pf/base/Array.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/TextureCache.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kOwner = "BSubmarineState";
constexpr int kEffectsLayerTag = 6;
constexpr float kChassisScale = 0.9f;

// Frames with their delay units, looped on the sprite; nothing without a sprite.
void loop(pf::Sprite* sprite, const VehicleParts::Frames& frames, float secondsPerUnit)
{
    if (sprite) VehicleParts::loop(sprite, VehicleParts::animation(kOwner, frames, secondsPerUnit));
}

// Off the stage and out of the hero's carried list, at once.
void removeBubbles(pf::ParticleSystem* system)
{
    // The caller's bubbleSystem reference keeps the system alive while both of these holders let
    // go of it.
    VehicleParts::leaveCarried(system);
    system->removeFromParentAndCleanup(true);
}

} // namespace

BSubmarineState* BSubmarineState::create(int upgradeLevel)
{
    // The new object's only reference goes to the autorelease pool, so the caller must retain it
    // or add it to a parent to keep it.
    auto* submarine = new BSubmarineState(upgradeLevel);
    submarine->autorelease();
    return submarine;
}

BSubmarineState::BSubmarineState(int level) : upgradeLevel(level)
{
    init();
    // Drawn at 0.9 of the scale; the hero's size follows the full scale.
    chassis = VehicleParts::addChassis(this, "submarine-chassis.png", kChassisScale, kOwner, "submarine");
    // Without a chassis there is nothing to hang parts on; the node stays empty, yet animFlow()
    // still works because it does not use the chassis.
    if (!chassis) return;
    chassis->retain();
    buildCommonsSubmarineElements();
    buildUpgradeSubmarineElements();
}

BSubmarineState::~BSubmarineState()
{
    // The hero drops the visual when the submarine ends, maybe while it still pushes.
    if (bubbleSystem && bubbleSystem->getParent()) BPlaneState::letDieOut(bubbleSystem);
    pf::safeRelease(bubbleSystem);
    pf::safeRelease(chassis);
}

void BSubmarineState::buildCommonsSubmarineElements()
{
    // Delay units are multiplied by the last argument: 1, 3 and 3 units at 0.25 seconds show the
    // frames for 0.25, 0.75 and 0.75 seconds, a cycle of 1.75 seconds.
    loop(VehicleParts::addPart(chassis, "submarine-bim-0.png", 45, 54),
         {{"submarine-bim-0.png", 1.0f}, {"submarine-bim-1.png", 3.0f}, {"submarine-bim-2.png", 3.0f}}, 0.25f);
    loop(VehicleParts::addPart(chassis, "submarine-screw-0.png", 13, 20, -1),
         {{"submarine-screw-0.png", 1.0f},
          {"submarine-screw-1.png", 1.0f},
          {"submarine-screw-2.png", 1.0f},
          {"submarine-screw-1.png", 1.0f}},
         0.2f);
    const char* periscope = upgradeLevel >= 3 ? "submarine-periscope" : "submarine-periscope-red";
    std::vector<std::pair<std::string, float>> periscopeFrames;
    // Going 0, 1, 2, 1 swings the periscope back through its middle frame, so the loop restarts
    // without a jump. At level 2 the names run from "submarine-periscope-red-0.png"; from level 3
    // on, the "-red" is dropped.
    for (int index : {0, 1, 2, 1})
        periscopeFrames.emplace_back(kz::createWithFormat("%s-%d.png", periscope, index), 1.0f);
    loop(VehicleParts::addPart(chassis, "submarine-periscope-0.png", 45, 76), periscopeFrames, 0.5f);
    VehicleParts::addPart(chassis, "submarine-windows-reflection.png", 52, 63);
}

void BSubmarineState::buildUpgradeSubmarineElements()
{
    // The tests are cumulative, not exclusive: level 3 carries the parts of levels 1 and 2 plus
    // its own two, and level 0 adds none.
    if (upgradeLevel >= 1) VehicleParts::addPart(chassis, "submarine-upgrade-1.png", 12, 16);
    if (upgradeLevel >= 2) VehicleParts::addPart(chassis, "submarine-upgrade-2.png", 71, 32);
    if (upgradeLevel >= 3) {
        VehicleParts::addPart(chassis, "submarine-upgrade-3.png", 63, 32);
        VehicleParts::addPart(chassis, "submarine-windows-bar.png", 40, 56);
    }
    if (upgradeLevel >= 4) VehicleParts::addPart(chassis, "submarine-upgrade-4.png", 42, 10);
}

void BSubmarineState::animFlow()
{
    vantelo_mzk::ParticleModel* model = vantelo_mzk::ParticleManager::sharedManager()->getParticleModel("bubble");
    pf::Array* elements = model ? model->getElements() : nullptr;
    auto* element = elements && elements->count() > 0
                        ? dynamic_cast<vantelo_mzk::ParticleElement*>(elements->objectAtIndex(0))
                        : nullptr;
    // Leaving here, or just below when the element has no system, happens before bubbleSystem is
    // touched, so an earlier flow stays as it was.
    if (!element) {
        kz::log("BSubmarineState: no particle model \"bubble\" with an element, the submarine pushes without bubbles");
        return;
    }
    pf::ParticleSystem* system = element->getParticle();
    if (!system) return;
    const float s = VehicleParts::gameScale();
    system->setLife(0.5f);
    system->setLifeVar(0.2f);
    system->setDuration(pf::ParticleSystem::kDurationInfinity);
    // With no starting speed, the bubbles get their motion from the gravity set below.
    system->setSpeed(0.0f);
    system->setSpeedVar(0.0f);
    system->setEmissionRate(static_cast<float>(element->getQuantity()));
    system->setAngle(0.0f);
    system->setAngleVar(0.0f);
    system->setGravity(pf::Point(0.0f, 20.0f * s));
    // Sizes start at 2 plus or minus 2 and end at 10 plus or minus 2, so a bubble grows from 0 to
    // 4 up to 8 to 12, times the game scale.
    system->setStartSize(2.0f * s);
    system->setStartSizeVar(2.0f * s);
    system->setEndSize(10.0f * s);
    system->setEndSizeVar(2.0f * s);

    // A second push without a stop (two fingers) would leave the first flow emitting for good.
    if (bubbleSystem) removeBubbles(bubbleSystem);
    // Must follow the removal above: once the member points to the new system, the old one could
    // no longer be reached from here to be detached.
    pf::assignRetained(bubbleSystem, system);
    if (pf::Texture2D* texture = pf::TextureCache::shared()->addImage("particles/bubble.png")) {
        system->setTexture(texture);
    }
    if (pf::Array* carried = VehicleParts::carriedParticles()) carried->addObject(system);
    vantelo_mzk::Layer* layer = VehicleParts::world() ? VehicleParts::world()->getLayer(kEffectsLayerTag) : nullptr;
    if (layer) layer->addChild(system);
}

void BSubmarineState::stopAnimFlow()
{
    if (bubbleSystem) removeBubbles(bubbleSystem);
}
