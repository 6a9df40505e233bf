/*
 * Plays the catch as a chain. updateCall() waits for the ground, then for the truck, and starts
 * the first animation; its completion calls playerCatched(), which hides the hero and starts the
 * second, whose completion calls end(). From kSwallowing on the ticks do nothing, so progress
 * rests on those callbacks, and where artwork is missing the next link is called directly.
 */
#include "world/EnvironmentTransitionEnd.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/Truck.h"
#include "player/Player.h"

#include "KZFrameAnimation.h"

#include "pf/actions/Animate.h"
#include "pf/actions/CallFunc.h"
#include "pf/actions/Sequence.h"
#include "pf/nodes/Sprite.h"
#include "pf/nodes/SpriteBatchNode.h"

namespace vantelo_mzk {

const char* const EnvironmentTransitionEnd::kEnvironmentTransitionEndPlayerCatchNotification =
    "EnvironmentTransitionEnd::EnvironmentTransitionEndPlayerCatchNotification";

namespace {
const char* const kSheet = "truck_in.plist";

enum Step { kWaitForGround = 1, kWaitForTruck = 2, kSwallowing = 3 };
} // namespace

EnvironmentTransitionEnd::~EnvironmentTransitionEnd()
{
    // Gives back the reference from addTruckBatch() when the script is destroyed before endCall()
    // has run.
    pf::safeRelease(m_batchNode);
}

void EnvironmentTransitionEnd::startCall()
{
    Breadcrumbs::leave("transition_end");
    setTouchSensitive(false);
    m_step = kWaitForGround;
    m_batchNode = addTruckBatch(kSheet);
}

void EnvironmentTransitionEnd::updateCall(float /*dt*/)
{
    Player* p = player();
    switch (m_step) {
    case kWaitForGround: {
        GameManager* g = game();
        if (g && g->getIsOnTheGround()) {
            m_step = kWaitForTruck;
            if (p) p->slow(true);
        }
        break;
    }
    case kWaitForTruck: {
        Truck* t = truck();
        if (!t || !t->getIsWaiting()) break;
        t->stop();
        if (p) {
            p->setSpecialState(GameManager::kSpecialStateCatched);
            p->setCanRun(false);
        }
        // Set before the catch is played, so the next tick cannot start it a second time.
        m_step = kSwallowing;
        pf::Sprite* sprite = truckSprite("truck-in-1.png");
        Notifier::post(kEnvironmentTransitionEndPlayerCatchNotification);
        if (!sprite || !m_batchNode) {
            // Without the artwork the catch still has to happen.
            playerCatched();
            break;
        }
        sprite->runAction(pf::Sequence::createWithTwoActions(
            kz::loadFrameAnimation("truck-in-%i.png", 0.08f, 1, 6, 1),
            pf::CallFunc::create(this, callfunc_selector(EnvironmentTransitionEnd::playerCatched))));
        m_batchNode->addChild(sprite);
        break;
    }
    default:
        break;
    }
}

// Reached from the first animation's callback, or straight from updateCall() when there is no
// artwork; in the second case end() can run inside update().
void EnvironmentTransitionEnd::playerCatched()
{
    if (Player* p = player()) p->setVisible(false);
    // Takes away the first animation's sprite, so that it does not stay under the closing truck.
    if (m_batchNode) m_batchNode->removeAllChildrenWithCleanup(true);
    pf::Sprite* sprite = truckSprite("truck-in-7.png");
    // With nothing to animate no callback would come, and the script would stay unfinished for
    // good unless it ended here.
    if (!sprite || !m_batchNode) {
        end();
        return;
    }
    sprite->runAction(
        pf::Sequence::createWithTwoActions(kz::loadFrameAnimation("truck-in-%i.png", 0.08f, 7, -1, 1),
                                           pf::CallFunc::create(this, callfunc_selector(EnvironmentTransition::end))));
    m_batchNode->addChild(sprite);
}

void EnvironmentTransitionEnd::endCall()
{
    if (Truck* t = truck()) t->catchPlayer();
    // Touch input stays off: the revive offer or the end of the game follows.
    removeTruckBatch(m_batchNode, kSheet);
}

} // namespace vantelo_mzk
