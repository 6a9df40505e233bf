/*
 * Gives the hero submarine rules and holds the script until the HUD has finished its part. The
 * first update makes the switch and posts the start; the finish notification moves the step on,
 * and the following update shows the start sign and ends. endCall then starts the submarine state.
 * There is no time limit on the wait, so the finish must be posted for the script to end.
 */
#include "world/EnvironmentTransitionToSubmarine.h"

#include "core/Breadcrumbs.h"
#include "core/Camera.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "player/Player.h"
#include "world/EnvironmentManager.h"

#include "pf/nodes/Sprite.h"

namespace vantelo_mzk {

const char* const EnvironmentTransitionToSubmarine::kTransitionToSubmarineStartNotification =
    "TransitionToSubmarineStartNotification";
const char* const EnvironmentTransitionToSubmarine::kTransitionToSubmarineFinishNotification =
    "TransitionToSubmarineFinishNotification";

namespace {
enum Step { kDive = 0, kWaitForHud = 1, kGo = 2 };
} // namespace

EnvironmentTransitionToSubmarine::EnvironmentTransitionToSubmarine()
    : EnvironmentTransition(EnvironmentTransitionTypes::ToSubmarine)
{
    // Registered at construction, so a finish can arrive before the script has begun; the step
    // check in the handler ignores it.
    observe(kTransitionToSubmarineFinishNotification,
            notification_selector(EnvironmentTransitionToSubmarine::finishNotification));
}

EnvironmentTransitionToSubmarine::~EnvironmentTransitionToSubmarine()
{
    // The sign stays held after end() and is let go only here.
    releaseStartSign(m_startSign);
}

void EnvironmentTransitionToSubmarine::startCall()
{
    Breadcrumbs::leave("transition_toSubmarine");
    // The state is announced before the hero takes it, which happens in the first update.
    postSpecialState(GameManager::kSpecialStateSubmarine);
    if (Camera* c = camera()) c->setMaxCameraY(0.0f);
    m_step = kDive;
}

void EnvironmentTransitionToSubmarine::updateCall(float /*dt*/)
{
    switch (m_step) {
    case kDive:
        environments()->explodeObjects();
        if (Player* p = player()) {
            p->setSpecialState(GameManager::kSpecialStateSubmarine);
            // Limits him to the same height, 0, that startCall gave the camera as its upper limit.
            p->setSubmarineMaxHeight(0.0f);
        }
        // Before the post: the HUD may answer from inside it.
        m_step = kWaitForHud;
        Notifier::post(kTransitionToSubmarineStartNotification);
        break;
    case kGo:
        if (!m_startSign) m_startSign = showStartSign();
        end();
        break;
    default:
        break;
    }
}

void EnvironmentTransitionToSubmarine::finishNotification(pf::Ref* /*object*/)
{
    // A finish that comes early or twice changes nothing. The sign and end() wait for the next
    // update, even when the HUD answers from inside the start post.
    if (m_step == kWaitForHud) m_step = kGo;
}

void EnvironmentTransitionToSubmarine::endCall()
{
    // Comes before the post, so that listeners to the end of the transition find the submarine
    // state already started.
    if (Player* p = player()) p->startSpecialState();
    Notifier::post(GameManager::kSpecialStateTransitionEndNotification);
}

} // namespace vantelo_mzk
