/*
 * Puts the hero back on foot on the first tick after the start: updateCall() runs the crash check,
 * explodes the objects, switches the hero's state and ends at once. Touch input is off from
 * startCall() to endCall(), which also posts the on-foot state.
 */
#include "world/EnvironmentTransitionFromCar.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "player/Player.h"
#include "world/EnvironmentManager.h"
#include "world/VehicleExit.h"

namespace vantelo_mzk {

void EnvironmentTransitionFromCar::startCall()
{
    Breadcrumbs::leave("transition_fromCar");
    VehicleExit::postTutorialHint(GameManager::kSpecialStateCar);
    setTouchSensitive(false);
    if (Player* p = player()) p->clearCollidedObjects();
}

void EnvironmentTransitionFromCar::updateCall(float /*dt*/)
{
    VehicleExit::crashCheck();
    environments()->explodeObjects();
    if (Player* p = player()) {
        p->setCarCanJump(true);
        p->setSpecialState(GameManager::kSpecialStateOnFoot);
    }
    end();
}

void EnvironmentTransitionFromCar::endCall()
{
    setTouchSensitive(true);
    postSpecialState(GameManager::kSpecialStateOnFoot);
}

} // namespace vantelo_mzk
