/*
 * Walks the hero's death through the values of m_step. The first tick posts the dying notification
 * and the script waits until dead() releases it; the hero then rises, and kTell reports the death.
 * After that the ticks change nothing, and resurect(), called by notification, restores game and
 * hero and ends the script.
 */
#include "world/EnvironmentTransitionDie.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "player/Player.h"
#include "world/EnvironmentManager.h"

namespace vantelo_mzk {

const char* const EnvironmentTransitionDie::kEnvironmentTransitionDiePlayerDeadNotification =
    "EnvironmentTransitionDiePlayerDeadNotification";

namespace {
enum Step { kDying = 0, kWaitForAngel = 1, kPause = 2, kRise = 3, kTell = 4, kWaitForRevive = 5 };
} // namespace

void EnvironmentTransitionDie::startCall()
{
    Breadcrumbs::leave("transition_die");
    setTouchSensitive(false);
    if (Truck* t = truck()) t->stop();
    if (Player* p = player()) p->die();
    m_step = kDying;
    // Both observers are in place before the first tick posts the dying notification, so an answer
    // to it is not missed.
    observe(kEnvironmentTransitionDiePlayerDeadNotification, notification_selector(EnvironmentTransitionDie::dead));
    observe(GameManager::kPlayerResurectNotification, notification_selector(EnvironmentTransitionDie::resurect));
}

void EnvironmentTransitionDie::updateCall(float dt)
{
    switch (m_step) {
    case kDying:
        Notifier::post(GameManager::kPlayerIsDyingNotification);
        m_step = kWaitForAngel;
        break;
    case kPause:
        m_step = kRise;
        break;
    case kRise: {
        Player* p = player();
        GameManager* g = game();
        if (!p) break;
        const float s = scale();
        const float fps = g ? g->getFramesPerSecond() : 60.0f;
        // The rise follows elapsed time: at 60 frames per second, dt = 1/60 and s = 2, it is 2
        // units a tick, up to a height of 360.
        p->setPositionY(p->getPositionY() + fps * dt * s);
        if (p->getPositionY() >= 180.0f * s) m_step = kTell;
        break;
    }
    case kTell:
        // Changed before the post, so a handler running inside it finds the script already
        // waiting.
        m_step = kWaitForRevive;
        Notifier::post(GameManager::kPlayerDeadNotification);
        break;
    default:
        break;
    }
}

void EnvironmentTransitionDie::dead(pf::Ref* /*object*/)
{
    m_step = kPause;
}

void EnvironmentTransitionDie::resurect(pf::Ref* /*object*/)
{
    Breadcrumbs::leave("transition_resurect");
    environments()->explodeObjects();
    if (GameManager* g = game()) g->resurect();
    setBypassCollisions(false);
    if (Player* p = player()) p->resurect();
    end();
}

void EnvironmentTransitionDie::endCall()
{
    if (Player* p = player()) p->setVisible(true);
    if (Truck* t = truck()) t->start();
    setTouchSensitive(true);
    stopObserving(GameManager::kPlayerResurectNotification);
}

} // namespace vantelo_mzk
