/*
 * Switches the hero to car rules first and lets the road catch up afterwards. The first update
 * clears the objects and changes his state, then each update searches the current environment's
 * bricks until one for the car has reached him. One update later the road is announced, the start
 * sign is shown and the script ends, and endCall starts the car state proper.
 */
#include "world/EnvironmentTransitionToCar.h"

#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"

#include "pf/base/Array.h"
#include "pf/nodes/Sprite.h"

namespace vantelo_mzk {

const char* const EnvironmentTransitionToCar::kTransitionToCarRoadAppearedNotification =
    "TransitionToCarRoadAppearedNotification";

namespace {
enum Step { kBoard = 0, kWaitForRoad = 1, kGo = 2 };

// True once a brick in the car state has its x at or left of the hero's. With the hero at 300, a
// car brick at 320 does not count yet, but at 300 it does. Returns false while there is no current
// environment or no brick list, so the caller simply asks again on the next update.
bool roadReached(float playerX)
{
    Environment* current = EnvironmentManager::sharedManager()->getCurrentEnvironment();
    pf::Array* bricks = current ? current->getBricks() : nullptr;
    if (!bricks) return false;
    for (pf::Ref* entry : *bricks) {
        // Entries that are not bricks, or have no model, are skipped.
        auto* brick = dynamic_cast<Brick*>(entry);
        BrickModel* model = brick ? brick->getBrickModel() : nullptr;
        if (model && model->getState() == BrickModel::kStateCar && brick->getPositionX() <= playerX) return true;
    }
    return false;
}
} // namespace

EnvironmentTransitionToCar::~EnvironmentTransitionToCar()
{
    releaseStartSign(m_startSign);
}

void EnvironmentTransitionToCar::startCall()
{
    Breadcrumbs::leave("transition_toCar");
    postSpecialState(GameManager::kSpecialStateCar);
}

void EnvironmentTransitionToCar::updateCall(float /*dt*/)
{
    Player* p = player();
    switch (m_step) {
    case kBoard:
        environments()->explodeObjects();
        if (p) {
            // The car's jump flags are cleared before the state changes, so no jump is carried
            // over into it.
            p->setCarCanJump(false);
            p->setCarJumpHeld(false);
            p->setGravitySensitive(true);
            p->setSpecialState(GameManager::kSpecialStateCar);
        }
        m_step = kWaitForRoad;
        break;
    case kWaitForRoad:
        if (p && roadReached(p->getPositionX())) m_step = kGo;
        break;
    case kGo:
        Notifier::post(kTransitionToCarRoadAppearedNotification);
        // The sign is kept in m_startSign until the destructor releases it, so it outlasts the end
        // of the script; the check prevents a second one.
        if (!m_startSign) m_startSign = showStartSign();
        end();
        break;
    default:
        break;
    }
}

void EnvironmentTransitionToCar::endCall()
{
    // Started before the post, so listeners find the hero already in his running state.
    if (Player* p = player()) p->startSpecialState();
    Notifier::post(GameManager::kSpecialStateTransitionEndNotification);
}

} // namespace vantelo_mzk
