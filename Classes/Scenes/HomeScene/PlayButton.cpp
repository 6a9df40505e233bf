/*
 * Turns a tap on the overlay into the start of a run. A touch is claimed only while the button is
 * visible and hit, and it counts only if it also ends inside.
 */
#include "Scenes/HomeScene/PlayButton.h"

#include "Services/BCloudConnector.h"
#include "App/BSoundManager.h"
#include "core/GameManager.h"
#include "pf/events/NotificationCenter.h"
#include "pf/input/Touch.h"

PlayButton* PlayButton::create()
{
    return pf::createAutoreleased<PlayButton>();
}

void PlayButton::startTouch()
{
    // Touch is off while mode and priority change, so that switching it on registers with the new
    // values.
    setTouchEnabled(false);
    setTouchMode(pf::kTouchesOneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
}

bool PlayButton::contains(pf::Touch* touch)
{
    // The overlay sits at the origin, so world and parent space agree.
    return boundingBox().containsPoint(touch->getLocation());
}

bool PlayButton::touchBegan(pf::Touch* touch)
{
    return isVisible() && contains(touch);
}

void PlayButton::touchEnded(pf::Touch* touch)
{
    if (!contains(touch)) return;
    BSoundManager::sharedSoundManager()->onClick();
    pf::NotificationCenter::shared()->postNotification(vantelo_mzk::GameManager::kGameStartNotification);
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) cloud->setCanShowConflictPopup(false);
}
