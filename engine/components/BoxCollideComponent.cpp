/*
 * Handles contact with a box: a player who breaks blocks explodes it without a pickup, while
 * otherwise the skin changes, the pickup is posted and the object becomes unavailable.
 */
#include "components/BoxCollideComponent.h"

#include "components/SkinComponent.h"
#include "core/Breadcrumbs.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "objects/Object.h"
#include "player/Player.h"

namespace vantelo_mzk {

BoxCollideComponent::BoxCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
}

void BoxCollideComponent::collide(Player* player, int /*side*/, pf::Point /*penetration*/)
{
    if (player->isBreakBlocks()) {
        explodeObject();
        return;
    }
    if (SkinComponent* skin = skinComponent()) skin->setSkin("onCollide", nullptr);
    Breadcrumbs::leave("item_box");
    // Does not repeat on later passes, since collidePlayer skips unavailable objects.
    Notifier::post(GameManager::kGetBoxNotification);
    // The sprite stays on its "onCollide" element.
    getObject()->setIsAvailable(false);
}

} // namespace vantelo_mzk
