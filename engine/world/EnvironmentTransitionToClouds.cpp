/*
 * Carries the hero from the level up into the clouds. He is pushed upward until the world has
 * scrolled far enough to hide the swap, the old environments are replaced, and he is put below the
 * new one and pushed up through it with collisions bypassed. When he starts to fall, collisions
 * return and the script ends. endCall then schedules the end brick that will close the cloud
 * section.
 */
#include "world/EnvironmentTransitionToClouds.h"

#include "core/Breadcrumbs.h"
#include "core/Camera.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/TimeoutManager.h"
#include "core/Truck.h"
#include "core/World.h"
#include "player/Player.h"
#include "world/BackgroundManager.h"
#include "world/BrickModel.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionFromClouds.h"
#include "world/EnvironmentTypes.h"

namespace vantelo_mzk {

namespace {
enum Step { kLaunch = 0, kPush = 1, kSwap = 2, kRise = 3, kTop = 4 };
const float kEndBrickDelay = 5.0f;
} // namespace

void EnvironmentTransitionToClouds::startCall()
{
    Breadcrumbs::leave("transition_toClouds");
    m_step = kLaunch;
    if (Camera* c = camera()) c->setSmoothness(0.1f);
}

void EnvironmentTransitionToClouds::updateCall(float /*dt*/)
{
    Player* p = player();
    World* w = world();
    GameManager* g = game();
    // The script stands still, keeping its step, while any of the three is absent.
    if (!p || !w || !g) return;
    const float s = scale();
    const float h = g->getBaseResolution().height;
    const float push = 12.0f * s;
    switch (m_step) {
    case kLaunch:
        p->setVelocity(pf::Point(p->getVelocity().x, push));
        environments()->explodeObjects();
        m_step = kPush;
        g->setIsInCloud(true);
        break;
    case kPush:
        // Written again on each update so that nothing slows the climb; the horizontal speed is
        // kept.
        p->setVelocity(pf::Point(p->getVelocity().x, push));
        // The world moves down as the hero rises, hence the minus sign. With a base height of 320
        // and scale 2, the swap waits until the world's y is below -1280.
        if (-w->getPositionY() > 2.0f * h * s) {
            environments()->removeExistingEnvironments();
            BackgroundManager::sharedManager()->showBackgrounds(false);
            environments()->loadNextEnvironmentByName(EnvironmentTypes::Special, "clouds");
            m_step = kSwap;
        }
        break;
    case kSwap: {
        EnvironmentManager* manager = environments();
        // While nothing is current, the manager is told to move on and the check is repeated next
        // update; the placing below runs once, with the clouds in place.
        if (!manager->getCurrentEnvironment()) {
            manager->proceedToNextEnvironment();
            break;
        }
        g->freezeDistance();
        Camera* c = camera();
        if (c) c->setMinCameraY(-3.0f * h * s);
        p->setPositionY(-2.0f * h * s);
        // The hero's screen y becomes the top edge of the camera's freedom
        // zone; the layers move with the world.
        const pf::Point onScreen = p->convertToWorldSpace(p->getAnchorPointInPoints());
        if (c) {
            const CameraZone zone = c->getTargetFreedomZone();
            // The shift is the hero's distance from the zone's top edge: with origin 100, top 200
            // and the hero at 350 on the screen, it is 50.
            shiftWorld(onScreen.y - (zone.origin.y + zone.top));
        }
        setBypassCollisions(true);
        if (Truck* t = truck()) t->hide();
        m_step = kRise;
        break;
    }
    case kRise:
        p->setVelocity(pf::Point(p->getVelocity().x, push));
        if (p->getPositionY() > 0.0f) m_step = kTop;
        break;
    case kTop:
        // The push is no longer renewed after kRise, so his upward speed can run out; its turning
        // negative marks the top.
        if (p->getVelocity().y < 0.0f) {
            setBypassCollisions(false);
            end();
        }
        break;
    default:
        break;
    }
}

void EnvironmentTransitionToClouds::endCall()
{
    if (Camera* c = camera()) c->setSmoothness(0.8f);
    // The tag must be this very constant, since time-outs compare tags by address. The callback
    // captures nothing from this object, so it can run after the transition is gone.
    TimeoutManager::sharedManager()->addTimeout(
        EnvironmentTransitionFromClouds::kEnvironmentTransitionFromCloudsTimeoutTag, kEndBrickDelay,
        [] { EnvironmentManager::sharedManager()->addSpecificBrick(BrickModel::kStateEnd); });
    Notifier::post(GameManager::kStartCloudNotification);
}

} // namespace vantelo_mzk
