/*
 * Answers the start of a run with three notifications: the permanent HUD indicator, the mushroom
 * and the countdown. The observer is added in init and removed in the destructor, so the listener
 * reacts only while something keeps it alive.
 */
#include "BimMissionNotificationListener.h"

#include "BGameManager.h"
#include "HUD/HUDDefault.h"
#include "pf/events/NotificationCenter.h"
#include "world/EnvironmentTransitionStart.h"

namespace {
const char* const kShowMushroomNotification = "kEnvironmentTransitionStartNotificationshowMushroom";
}

BimMissionNotificationListener* BimMissionNotificationListener::create()
{
    BimMissionNotificationListener* listener = new BimMissionNotificationListener();
    // Not yet autoreleased at this point, so a failed listener is deleted directly.
    if (!listener->init()) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool BimMissionNotificationListener::init()
{
    pf::NotificationCenter::shared()->addObserver(
        this, notification_selector(BimMissionNotificationListener::runStartBegins),
        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationBegin);
    return true;
}

BimMissionNotificationListener::~BimMissionNotificationListener()
{
    // An observer left behind would let the next run start call into a destroyed object.
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

void BimMissionNotificationListener::runStartBegins(pf::Ref*)
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->postNotification(BGameManager::kHUDPermanentShowIndicatorNotification);
    center->postNotification(kShowMushroomNotification);
    // The countdown is posted last, after the indicator and the mushroom.
    center->postNotification(HUDDefault::kHUDDefaultStartCountDownNotification);
}
