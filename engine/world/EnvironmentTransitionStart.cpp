/*
 * Plays the opening scene, driven partly by updates and partly by notifications. updateCall
 * performs the kWait, kPlay and kRun steps once each and then parks in a step it has no case for,
 * until a handler overwrites m_step. The usual path is kWait, game start, kPlay, end of the fear,
 * kRun, and finally the countdown, which ends the script. The truck batch made in startCall is
 * shared with the run animation and removed by cleanUp.
 */
#include "world/EnvironmentTransitionStart.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "player/Player.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTypes.h"

#include "KZFrameAnimation.h"

#include "pf/actions/Animate.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"

namespace vantelo_mzk {

const char* const EnvironmentTransitionStart::kEnvironmentTransitionStartNotification =
    "EnvironmentTransitionStartNotification";
const char* const EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationBegin =
    "EnvironmentTransitionStartNotificationBegin";
const char* const EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationFearEnd =
    "EnvironmentTransitionStartNotificationFearEnd";
const char* const EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom =
    "kEnvironmentTransitionStartNotificationshowMushroom";
const char* const EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationCountDown =
    "EnvironmentTransitionStartNotificationCountDown";

namespace {
const char* const kSheet = "truck_start.plist";

// kWaitingForPlay, kFrightened, kRunning and kMushroom are resting steps: updateCall does nothing
// in them, and only a notification moves the script on.
enum Step { kWait = 0, kWaitingForPlay = 1, kPlay = 2, kFrightened = 3, kRun = 4, kRunning = 5, kMushroom = 6 };
} // namespace

EnvironmentTransitionStart::EnvironmentTransitionStart() : EnvironmentTransition(EnvironmentTransitionTypes::Start)
{
    observe(GameManager::kGameStartNotification, notification_selector(EnvironmentTransitionStart::gameStart));
    observe(GameManager::kUseMushroomNotification, notification_selector(EnvironmentTransitionStart::useMushroom));
    observe(kEnvironmentTransitionStartNotificationFearEnd, notification_selector(EnvironmentTransitionStart::fearEnd));
    observe(kEnvironmentTransitionStartNotificationCountDown,
            notification_selector(EnvironmentTransitionStart::countDown));
}

EnvironmentTransitionStart::~EnvironmentTransitionStart()
{
    // Covers a transition destroyed before it has ended, whose truck batch would otherwise stay
    // behind.
    cleanUp();
}

void EnvironmentTransitionStart::startCall()
{
    Breadcrumbs::leave("transition_start");
    const float s = scale();
    if (Player* p = player()) {
        // Scaled from base units: at scale 2 he stands at (300, 96).
        p->setPosition(pf::Point(150.0f * s, 48.0f * s));
        p->setCanRun(false);
    }
    if (Truck* t = truck()) t->stop();
    setTouchSensitive(false);
    environments()->loadNextEnvironmentByName(EnvironmentTypes::Standard, "beach");
    m_batchNode = addTruckBatch(kSheet);
    m_step = kWait;
}

void EnvironmentTransitionStart::updateCall(float /*dt*/)
{
    Player* p = player();
    switch (m_step) {
    case kWait:
        if (p) {
            p->setCanRun(false);
            p->waitStart();
        }
        m_step = kWaitingForPlay;
        break;
    case kPlay:
        if (p) {
            p->setCanRun(false);
            p->fear();
        }
        m_step = kFrightened;
        break;
    case kRun:
        // Set before the post below, so that a step written by a handler called from inside that
        // post is not overwritten here.
        m_step = kRunning;
        if (p) p->setCanRun(true);
        if (pf::Sprite* sprite = truckSprite("truck_start-1.png")) {
            if (pf::Animate* animation = kz::loadFrameAnimation("truck_start-%i.png", 0.08f, 1, -1, 1))
                sprite->runAction(animation);
            // Without a batch no truck is seen, but the hero still runs and the begin notification
            // is still posted.
            if (m_batchNode) m_batchNode->addChild(sprite);
        }
        Notifier::post(kEnvironmentTransitionStartNotificationBegin);
        break;
    default:
        break;
    }
}

void EnvironmentTransitionStart::endCall()
{
    // The truck stays stopped: the game's truck decides when the chase starts.
    cleanUp();
}

void EnvironmentTransitionStart::cleanUp()
{
    // Reached from both endCall and the destructor, so a second call has to be harmless.
    removeTruckBatch(m_batchNode, kSheet);
}

void EnvironmentTransitionStart::gameStart(pf::Ref* /*object*/)
{
    m_step = kPlay;
}

void EnvironmentTransitionStart::useMushroom(pf::Ref* /*object*/)
{
    // updateCall has no case for this step, so the fear and the truck's drive-off do not play
    // unless a later notification sets kPlay or kRun.
    m_step = kMushroom;
}

void EnvironmentTransitionStart::fearEnd(pf::Ref* /*object*/)
{
    m_step = kRun;
}

void EnvironmentTransitionStart::countDown(pf::Ref* /*object*/)
{
    // Ends the script from whatever step it is in, not only from kRunning.
    end();
}

} // namespace vantelo_mzk
