/*
 * Reports a touched sausage with its world position and a count of 1, then has the object taken.
 * While the player breaks blocks the object explodes instead, and no notification is posted.
 */
#include "components/SausageCollideComponent.h"

#include "components/SausageCollideComponentNotificationObject.h"
#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "objects/Object.h"
#include "player/Player.h"

namespace vantelo_mzk {

SausageCollideComponent::SausageCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

void SausageCollideComponent::collide(Player* player, int /*side*/, pf::Point /*penetration*/)
{
    if (player->isBreakBlocks()) {
        explodeObject();
        return;
    }
    Breadcrumbs::leave("item_sausage");
    Object* object = getObject();
    pf::Node* parent = object->getParent();
    // The object's position is relative to its parent: at 40 in an unscaled parent whose origin is
    // at 300, the world value is 340.
    const pf::Point point = parent ? parent->convertToWorldSpace(object->getPosition()) : object->getPosition();
    Notifier::post(GameManager::kGetSausageNotification, SausageCollideComponentNotificationObject::create(point, 1));
    takeObject();
}

} // namespace vantelo_mzk
