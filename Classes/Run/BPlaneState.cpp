/*
 * Assembles the plane's sprites for one upgrade level and runs the smoke of its rise. The
 * constructor needs the chassis first, because the common and upgrade parts are hung on it.
 * animSmoke configures the systems of the "smoke" model, puts them in a world layer and enters
 * them in smokeSystems and the hero's carried list. stopAnimSmoke and the destructor pass them to
 * letDieOut, which takes each off the stage when its last particle is gone, even if the plane no
 * longer exists.
 */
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

namespace {

constexpr const char* kOwner = "BPlaneState";
constexpr int kEffectsLayerTag = 6;
// Marks the watching action on a dying system, so letDieOut can tell that one is already there.
constexpr int kDieOutActionTag = 0x5eed;
constexpr float kBimSecondsPerUnit = 0.1f;
constexpr float kBimFrameUnits = 2.0f;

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
    smokeSystems = new pf::Array();
    chassis = VehicleParts::addChassis(this, "plane-chassis.png", 1.0f, kOwner, "plane");
    // Parts need a chassis to hang on, so without one the plane stays empty. The smoke list
    // already exists by then, and animSmoke still works.
    if (!chassis) return;
    chassis->retain();
    buildCommonsPlaneElements();
    buildUpgradePlaneElements();
}

BPlaneState::~BPlaneState()
{
    // The hero drops the visual when the plane ends, maybe while it still rises.
    for (pf::Ref* object : pf::Array::Snapshot(smokeSystems)) {
        auto* system = static_cast<pf::ParticleSystem*>(object);
        // Smoke hangs in the world's layer rather than under this node, so it would keep emitting
        // after the plane is gone. Inactive systems have been stopped before and need nothing
        // more.
        if (system->isActive()) letDieOut(system);
    }
    pf::safeRelease(chassis);
    pf::safeRelease(smokeSystems);
}

void BPlaneState::buildCommonsPlaneElements()
{
    VehicleParts::addPart(chassis, "plane-screw.png", 71, 36);
    pf::Sprite* bim = VehicleParts::addPart(chassis, "plane-bim-0.png", 39, 53);
    if (!bim) return;
    VehicleParts::loop(bim, VehicleParts::animation(kOwner, VehicleParts::numbered("plane-bim", 4), kBimFrameUnits,
                                                    kBimSecondsPerUnit));
}

// Levels mostly add up, but some parts are replaced. Level 0 adds nothing; level 2 has the
// checkerboard behind, two mudguards, the enlarged first pipe, the screw fix and the lower wing.
// Level 4 no longer has the small second mudguard of levels 2 and 3.
void BPlaneState::buildUpgradePlaneElements()
{
    const int level = upgradeLevel;
    if (level == 1) VehicleParts::addPart(chassis, "plane-pipe-1.png", 57, 29);
    if (level >= 1) {
        VehicleParts::addPart(chassis, "plane-checkerboard-behind.png", 10, 45);
        VehicleParts::addPart(chassis, "plane-mudguard.png", 55, 18);
    }
    if (level == 2) {
        // The pipes share one place at 57, 29, so a level gets a single one: plain at 1, enlarged
        // at 2, the second model from 3 on.
        if (pf::Sprite* pipe = VehicleParts::addPart(chassis, "plane-pipe-1.png", 57, 29)) pipe->setScale(1.5f);
    }
    if (level >= 2) {
        VehicleParts::addPart(chassis, "plane-screw-fix.png", 75, 36);
        VehicleParts::addPart(chassis, "plane-below-wing.png", 40, 28);
    }
    if (level == 2 || level == 3) {
        if (pf::Sprite* mudguard = VehicleParts::addPart(chassis, "plane-mudguard.png", 19, 20))
            mudguard->setScale(0.6f);
    }
    if (level >= 3) {
        VehicleParts::addPart(chassis, "plane-checkerboard-front.png", 61, 39);
        VehicleParts::addPart(chassis, "plane-seat.png", 25, 49, -1);
        VehicleParts::addPart(chassis, "plane-pipe-2.png", 57, 29);
    }
    if (level >= 4) {
        VehicleParts::addPart(chassis, "plane-turbo.png", 18, 24);
        VehicleParts::addPart(chassis, "plane-aeration.png", 26, 38);
        VehicleParts::addPart(chassis, "plane-flue.png", 60, 50);
    }
}

void BPlaneState::animSmoke()
{
    vantelo_mzk::ParticleModel* model = vantelo_mzk::ParticleManager::sharedManager()->getParticleModel("smoke");
    if (!model) {
        kz::log("BPlaneState: no particle model \"smoke\", the plane rises without smoke");
        return;
    }
    const float s = VehicleParts::gameScale();
    // Without a world or layer the systems are still set up and listed but get no parent;
    // letDieOut then drops them at once.
    vantelo_mzk::Layer* layer = VehicleParts::world() ? VehicleParts::world()->getLayer(kEffectsLayerTag) : nullptr;
    pf::Ref* object = nullptr;
    PF_ARRAY_FOREACH(model->getElements(), object)
    {
        auto* element = dynamic_cast<vantelo_mzk::ParticleElement*>(object);
        pf::ParticleSystem* system = element ? element->getParticle() : nullptr;
        if (!system) continue;
        system->setLife(1.0f);
        system->setLifeVar(0.0f);
        system->setDuration(pf::ParticleSystem::kDurationInfinity);
        system->setSpeed(50.0f);
        system->setSpeedVar(50.0f);
        // With a life of one second and no variance, the rate is also roughly the number of
        // particles alive: a quantity of 30 keeps about 30 in the air.
        system->setEmissionRate(static_cast<float>(element->getQuantity()));
        // 180 degrees give or take 90 spreads the smoke from 90 to 270, the half turned away from
        // the direction of the run.
        system->setAngle(180.0f);
        system->setAngleVar(90.0f);
        system->setGravity(pf::Point(0.0f, 0.0f));
        system->setStartSizeVar(0.0f);
        system->setEndSize(48.0f * s);
        system->setEndSizeVar(16.0f * s);
        smokeSystems->addObject(system);
        if (layer) layer->addChild(system);
    }
    // Only the systems not carried yet: earlier sets may still be dying out in the list.
    if (pf::Array* carried = VehicleParts::carriedParticles()) {
        PF_ARRAY_FOREACH(smokeSystems, object)
        {
            auto* system = static_cast<pf::ParticleSystem*>(object);
            if (system->isActive() && !carried->containsObject(system)) carried->addObject(system);
        }
    }
}

void BPlaneState::stopAnimSmoke()
{
    for (pf::Ref* object : pf::Array::Snapshot(smokeSystems))
        letDieOut(static_cast<pf::ParticleSystem*>(object));
}

void BPlaneState::letDieOut(pf::ParticleSystem* system)
{
    if (!system) return;
    system->stopSystem();
    // Actions do not advance on a node that is off the stage, so the watch below would never fire
    // and the system would stay in the carried list.
    if (!system->getParent() || !system->isRunning()) {
        VehicleParts::leaveCarried(system);
        system->removeFromParentAndCleanup(true);
        return;
    }
    // Stopping the same system twice is normal, since stopAnimSmoke goes through the whole list. A
    // second watch would take it off the stage twice.
    if (system->getActionByTag(kDieOutActionTag)) return;
    // Checked each frame rather than left to the system's own removal, so the
    // hero's carried list lets go of it in the same step it leaves the stage.
    pf::Action* watch = pf::RepeatForever::create(pf::CallFuncN::create([](pf::Node* node) {
        auto* dying = static_cast<pf::ParticleSystem*>(node);
        if (dying->getParticleCount() > 0) return;
        // The carried list is left before the parent lets go, because after the plane's end that
        // removal may drop the last reference.
        VehicleParts::leaveCarried(dying);
        dying->removeFromParentAndCleanup(true);
    }));
    watch->setTag(kDieOutActionTag);
    system->runAction(watch);
}
