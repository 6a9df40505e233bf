/*
 * Turns on the plane's flying sound when the transition to the plane posts its end notification.
 * start() subscribes to that notification, and stop(), which the destructor also runs, drops the
 * subscription.
 */
#include "HUD/HUDPlane.h"

#include "App/BSoundManager.h"
#include "pf/events/NotificationCenter.h"
#include "world/EnvironmentTransitionToPlane.h"

HUDPlane* HUDPlane::create()
{
    return pf::createAutoreleased<HUDPlane>();
}

HUDPlane::~HUDPlane()
{
    stop();
}

void HUDPlane::start()
{
    pf::NotificationCenter::shared()->addObserver(
        this, notification_selector(HUDPlane::transitionToPlaneEnd),
        vantelo_mzk::EnvironmentTransitionToPlane::kEnvironmentTransitionToPlaneEndNotification);
}

void HUDPlane::stop()
{
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

void HUDPlane::transitionToPlaneEnd(pf::Ref*)
{
    BSoundManager::sharedSoundManager()->onPlaneFlying(true);
}
