/*
 * Drops the hero out of the clouds in two steps. He falls with collisions off until
 * replaceLevelOnceFallen() has swapped the level; then the script waits for a current environment
 * and lets him in from above with collisions on. Ending restores touch input and sets the camera's
 * lower limit to 0.
 */
#include "world/EnvironmentTransitionFromClouds.h"

#include "core/Breadcrumbs.h"
#include "core/Camera.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/TimeoutManager.h"
#include "core/Truck.h"
#include "world/EnvironmentManager.h"

namespace vantelo_mzk {

const char* const EnvironmentTransitionFromClouds::kEnvironmentTransitionFromCloudsTimeoutTag =
    "EnvironmentTransitionFromCloudsTimeoutTag";

namespace {
enum Step { kFall = 0, kWaitForLevel = 1 };
} // namespace

void EnvironmentTransitionFromClouds::startCall()
{
    Breadcrumbs::leave("transition_fromClouds");
    // An end brick still pending is not wanted any more.
    TimeoutManager::sharedManager()->removeTimeout(kEnvironmentTransitionFromCloudsTimeoutTag);
    setBypassCollisions(true);
    setTouchSensitive(false);
    m_step = kFall;
    Notifier::post(GameManager::kEndCloudNotification);
}

void EnvironmentTransitionFromClouds::updateCall(float /*dt*/)
{
    Player* p = player();
    if (!p) return;
    switch (m_step) {
    case kFall:
        if (replaceLevelOnceFallen(p)) m_step = kWaitForLevel;
        break;
    case kWaitForLevel: {
        // The level asked for in kFall may take several ticks to become current. Going on sooner
        // would turn collisions back on with no level to land on.
        if (!environments()->getCurrentEnvironment()) break;
        GameManager* g = game();
        if (g) g->unfreezeDistance();
        fallIntoNewLevel(p);
        if (Truck* t = truck()) t->show();
        if (g) g->setIsInCloud(false);
        end();
        break;
    }
    default:
        break;
    }
}

void EnvironmentTransitionFromClouds::endCall()
{
    if (Camera* c = camera()) c->setMinCameraY(0.0f);
    setTouchSensitive(true);
}

} // namespace vantelo_mzk
