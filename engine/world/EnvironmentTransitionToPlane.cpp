/*
 * Takes the hero from the ground into the plane level. Acceleration, not a fixed speed, lifts him
 * until he is high enough for the level to be swapped, after which he is moved below the new one
 * and keeps rising. Halfway up its first screen gravity returns, and when his climb is spent the
 * script ends. Camera limits are opened for the move and tightened again as he arrives, while
 * collisions stay bypassed from take-off to the top.
 */
#include "world/EnvironmentTransitionToPlane.h"

#include "core/Breadcrumbs.h"
#include "core/Camera.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "player/Player.h"
#include "world/BackgroundManager.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTypes.h"

#include "pf/nodes/Sprite.h"

namespace vantelo_mzk {

const char* const EnvironmentTransitionToPlane::kEnvironmentTransitionToPlaneStartNotification =
    "EnvironmentTransitionToPlaneStartNotification";
const char* const EnvironmentTransitionToPlane::kEnvironmentTransitionToPlaneEndNotification =
    "EnvironmentTransitionToPlaneEndNotification";

namespace {
// There is no step 1: the take-off goes from 0 straight to the climb.
enum Step { kTakeOff = 0, kClimb = 2, kSwap = 3, kRise = 4, kTop = 5 };
const int kWorldLayerTag = 3;
} // namespace

EnvironmentTransitionToPlane::EnvironmentTransitionToPlane()
    : EnvironmentTransition(EnvironmentTransitionTypes::ToPlane), m_climbAcceleration(0.5f * scale(), 0.5f * scale()),
      m_glideAcceleration(0.5f * scale(), 0.0f)
{
}

EnvironmentTransitionToPlane::~EnvironmentTransitionToPlane()
{
    releaseStartSign(m_startSign);
}

void EnvironmentTransitionToPlane::startCall()
{
    Breadcrumbs::leave("transition_toPlane");
    if (Player* p = player()) p->setGravitySensitive(false);
    m_step = kTakeOff;
    if (Camera* c = camera()) {
        CameraZone zone = Camera::getOriginalCameraZone();
        // No room is left above the zone's origin during the take-off; endCall sets the zone used
        // for flying.
        zone.top = 0.0f;
        c->setTargetFreedomZone(zone);
    }
    setTouchSensitive(false);
    postSpecialState(GameManager::kSpecialStatePlane);
}

void EnvironmentTransitionToPlane::updateCall(float /*dt*/)
{
    Player* p = player();
    Camera* c = camera();
    const pf::Size window = winSize();
    const float s = scale();
    switch (m_step) {
    case kTakeOff:
        if (p) p->setSpecialState(GameManager::kSpecialStatePlane);
        environments()->explodeObjects();
        if (p) p->plane_startRise();
        Notifier::post(kEnvironmentTransitionToPlaneStartNotification);
        m_step = kClimb;
        setBypassCollisions(true);
        break;
    case kClimb:
        if (!p) break;
        p->setAcceleration(m_climbAcceleration);
        // With a window 640 high, the level is replaced once he is above 1600.
        if (p->getPositionY() > 2.5f * window.height) {
            BackgroundManager::sharedManager()->showBackgrounds(false);
            environments()->removeExistingEnvironments();
            environments()->loadNextEnvironmentByName(EnvironmentTypes::Special, "plane");
            m_step = kSwap;
        }
        break;
    case kSwap: {
        if (!p) break;
        p->setAcceleration(m_climbAcceleration);
        EnvironmentManager* manager = environments();
        // Repeats on each update until an environment is current, so the hero is never moved
        // before there is a level to rise into.
        if (!manager->getCurrentEnvironment()) {
            manager->proceedToNextEnvironment();
            break;
        }
        m_step = kRise;
        if (c) c->setMinCameraY(-3.0f * window.height);
        // The hero now sits one screen below the new level; the world and
        // layer 3 move so that nothing jumps on the screen.
        movePlayerKeepingScreen(p, -window.height, kWorldLayerTag);
        break;
    }
    case kRise:
        if (p && p->getPositionY() > window.height * 0.5f) {
            // From here gravity works against the climb, and the glide acceleration has no
            // vertical part, so his upward speed runs out and kTop can end the script.
            p->setGravitySensitive(true);
            p->setAcceleration(m_glideAcceleration);
            GameManager* g = game();
            const int blockSize = g ? g->getBlockSize() : 16;
            // Puts the camera's upper limit 22 blocks up, less one window: with blocks of 16,
            // scale 2 and a window 640 high that is 704 - 640 = 64.
            if (c) c->setMaxCameraY(static_cast<float>(22 * blockSize) * s - window.height);
            m_step = kTop;
        }
        break;
    case kTop:
        if (p && p->getVelocity().y <= 0.0f) {
            setBypassCollisions(false);
            GameManager* g = game();
            const int blockSize = g ? g->getBlockSize() : 16;
            // Replaces the deep floor needed for the rise with one two blocks below zero: -64 for
            // blocks of 16 at scale 2.
            if (c) c->setMinCameraY(static_cast<float>(-2 * blockSize) * s);
            if (!m_startSign) m_startSign = showStartSign();
            end();
        }
        break;
    default:
        break;
    }
}

void EnvironmentTransitionToPlane::endCall()
{
    Notifier::post(kEnvironmentTransitionToPlaneEndNotification);
    Notifier::post(GameManager::kSpecialStateTransitionEndNotification);
    Player* p = player();
    // The rise is stopped before startSpecialState below begins the flight itself.
    if (p) p->plane_stopRise();
    if (Camera* c = camera()) {
        c->setManualOverride(false);
        CameraZone zone = Camera::getOriginalCameraZone();
        // Makes the zone reach equally far above and below its origin, which moves to 15% of the
        // window's width: 144 in a window 960 wide.
        zone.top = zone.bottom;
        zone.origin.x = 0.15f * winSize().width;
        c->setTargetFreedomZone(zone);
    }
    setTouchSensitive(true);
    if (p) p->startSpecialState();
}

} // namespace vantelo_mzk
