/*
 * Creates the notification payload with its fields already filled. It is autoreleased, so a
 * receiver that keeps it for later must retain it.
 */
#include "components/SausageCollideComponentNotificationObject.h"

namespace vantelo_mzk {

SausageCollideComponentNotificationObject* SausageCollideComponentNotificationObject::create(const pf::Point& point,
                                                                                             int nbSausage)
{
    auto* payload = new SausageCollideComponentNotificationObject(point, nbSausage);
    payload->autorelease();
    return payload;
}

} // namespace vantelo_mzk
