#include "components/BirdMonitorComponent.h"

#include "core/GameManager.h"
#include "core/World.h"
#include "objects/Object.h"

#include "pf/actions/MoveBy.h"
#include "pf/actions/Repeat.h"
#include "pf/scene/Director.h"

namespace vantelo_mzk {

BirdMonitorComponent::BirdMonitorComponent(Object* owner, pf::Dictionary* properties)
    : DodgeMonitorComponent(owner, properties, GameManager::kDodgeBirdNotification)
{
}

bool BirdMonitorComponent::startWhenReached(Object* object, Player* /*player*/, const Edges& edges)
{
    // Its left edge has reached the right edge of the screen.
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    const float worldX = world ? world->getPositionX() : 0.0f;
    if (!(edges.left < pf::Director::shared()->getWinSize().width - worldX)) return false;
    const float scale = game ? game->getScale() : 1.0f;
    object->runAction(pf::RepeatForever::create(pf::MoveBy::create(1.0f, pf::Point(-50.0f * scale, 0.0f))));
    return true;
}

} // namespace vantelo_mzk
