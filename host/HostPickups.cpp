/*
 * Keeps six running counts of pickups, each raised by a handler when the notification center
 * delivers a matching GameManager notification. Observing lasts as long as the object, and
 * clearing only zeroes the counts.
 */
#include "HostPickups.h"

#include "core/GameManager.h"

#include "pf/events/NotificationCenter.h"

using vantelo_mzk::GameManager;

HostPickups::HostPickups()
{
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    center->addObserver(this, notification_selector(HostPickups::onCoin), GameManager::kGetCoinNotification);
    center->addObserver(this, notification_selector(HostPickups::onBone), GameManager::kGetBoneNotification);
    center->addObserver(this, notification_selector(HostPickups::onSausage), GameManager::kGetSausageNotification);
    center->addObserver(this, notification_selector(HostPickups::onStar), GameManager::kGetStarNotification);
    center->addObserver(this, notification_selector(HostPickups::onBox), GameManager::kGetBoxNotification);
    // These three share one handler, so one soap, one magnet and one x2 make 3 items.
    for (const char* item :
         {GameManager::kGetSoapNotification, GameManager::kGetMagnetNotification, GameManager::kGetX2Notification})
        center->addObserver(this, notification_selector(HostPickups::onItem), item);
}

HostPickups::~HostPickups()
{
    // Drops all eight registrations of the constructor in one call.
    pf::NotificationCenter::shared()->removeAllObservers(this);
}

void HostPickups::clear()
{
    m_coins = m_bones = m_sausages = m_stars = m_boxes = m_items = 0;
}
