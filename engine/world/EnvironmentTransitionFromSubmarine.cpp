/*
 * Puts the hero back on foot and then waits for the HUD through a pair of notifications. The first
 * update does the switch and posts the start; finishNotification answers by setting kDone, and the
 * next update ends the script. Nothing here times out, so without that finish the script stays in
 * kWaitForHud.
 */
#include "world/EnvironmentTransitionFromSubmarine.h"

#include "core/Breadcrumbs.h"
#include "core/Camera.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "player/Player.h"
#include "world/EnvironmentManager.h"
#include "world/VehicleExit.h"

namespace vantelo_mzk {

const char* const EnvironmentTransitionFromSubmarine::kTransitionFromSubmarineStartNotification =
    "TransitionFromSubmarineStartNotification";
const char* const EnvironmentTransitionFromSubmarine::kTransitionFromSubmarineFinishNotification =
    "TransitionFromSubmarineFinishNotification";

namespace {
enum Step { kSurface = 0, kWaitForHud = 1, kDone = 2 };
} // namespace

EnvironmentTransitionFromSubmarine::EnvironmentTransitionFromSubmarine()
    : EnvironmentTransition(EnvironmentTransitionTypes::FromSubmarine)
{
    observe(kTransitionFromSubmarineFinishNotification,
            notification_selector(EnvironmentTransitionFromSubmarine::finishNotification));
}

void EnvironmentTransitionFromSubmarine::startCall()
{
    Breadcrumbs::leave("transition_fromSubmarine");
    m_step = kSurface;
    VehicleExit::postTutorialHint(GameManager::kSpecialStateSubmarine);
    setTouchSensitive(false);
}

void EnvironmentTransitionFromSubmarine::updateCall(float /*dt*/)
{
    switch (m_step) {
    case kSurface:
        // Runs before the switch to on-foot rules below, while the hero still has the submarine
        // state.
        VehicleExit::crashCheck();
        environments()->explodeObjects();
        // Set before the start is posted: finishNotification ignores a finish in any other step,
        // so an answer sent from inside the post would be lost if this came later.
        m_step = kWaitForHud;
        if (Player* p = player()) p->setSpecialState(GameManager::kSpecialStateOnFoot);
        Notifier::post(kTransitionFromSubmarineStartNotification);
        break;
    case kDone:
        end();
        break;
    default:
        break;
    }
}

void EnvironmentTransitionFromSubmarine::finishNotification(pf::Ref* /*object*/)
{
    // Only records the finish; end() is left to the next update, so the script never ends in the
    // middle of the post.
    if (m_step == kWaitForHud) m_step = kDone;
}

void EnvironmentTransitionFromSubmarine::endCall()
{
    setTouchSensitive(true);
    if (Camera* c = camera()) c->setMaxCameraY(-1.0f);
    // The hero has been on foot since the first update; the state is announced only now, once the
    // script is over.
    postSpecialState(GameManager::kSpecialStateOnFoot);
}

} // namespace vantelo_mzk
