/*
 * Runs the way out of the plane as a two-step script. startCall hands the hero back to on-foot
 * rules with touches off and collisions bypassed, and updateCall then polls until the level has
 * been replaced and is current. Only then is he placed in it and the script ended, which lets
 * endCall restore the camera and touches.
 */
#include "world/EnvironmentTransitionFromPlane.h"

#include "core/Breadcrumbs.h"
#include "core/Camera.h"
#include "core/GameManager.h"
#include "player/Player.h"
#include "world/EnvironmentManager.h"
#include "world/VehicleExit.h"

namespace vantelo_mzk {

namespace {
enum Step { kFall = 0, kWaitForLevel = 1 };
const int kWorldLayerTag = 3;
} // namespace

void EnvironmentTransitionFromPlane::startCall()
{
    Breadcrumbs::leave("transition_fromPlane");
    setTouchSensitive(false);
    VehicleExit::postTutorialHint(GameManager::kSpecialStatePlane);
    VehicleExit::crashCheck();
    // Lowers the camera's floor so it can follow him down: with a window 640 high the limit is
    // -1920. endCall puts it back to 0.
    if (Camera* c = camera()) c->setMinCameraY(-3.0f * winSize().height);
    setBypassCollisions(true);
    if (Player* p = player()) p->setSpecialState(GameManager::kSpecialStateOnFoot);
    postSpecialState(GameManager::kSpecialStateOnFoot);
    m_step = kFall;
}

void EnvironmentTransitionFromPlane::updateCall(float /*dt*/)
{
    Player* p = player();
    if (!p) return;
    switch (m_step) {
    case kFall:
        // Asked again on each update until it returns true.
        if (replaceLevelOnceFallen(p)) m_step = kWaitForLevel;
        break;
    case kWaitForLevel:
        // The manager's brick step makes the loaded environment current.
        if (!environments()->getCurrentEnvironment()) break;
        fallIntoNewLevel(p, kWorldLayerTag);
        end();
        break;
    default:
        break;
    }
}

void EnvironmentTransitionFromPlane::endCall()
{
    if (Camera* c = camera()) {
        c->setMinCameraY(0.0f);
        c->setTargetFreedomZone(Camera::getOriginalCameraZone());
    }
    setTouchSensitive(true);
}

} // namespace vantelo_mzk
