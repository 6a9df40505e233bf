#include "components/BirdMonitorComponent.h"

#include "components/MonitorSupport.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/World.h"
#include "objects/Object.h"

#include "pf/actions/MoveBy.h"
#include "pf/actions/Repeat.h"
#include "pf/scene/Director.h"

namespace vantelo_mzk {

BirdMonitorComponent::BirdMonitorComponent(Object* owner, pf::Dictionary* properties)
    : MonitorComponent(owner, properties), m_distance(MonitorSupport::watchDistance())
{
}

void BirdMonitorComponent::update()
{
    Object* object = getObject();
    if (!object || !object->getIsAvailable()) return;
    Player* player = MonitorSupport::player();
    if (!player) return;
    const MonitorSupport::Edges edges = MonitorSupport::edgesOf(object);

    if (!m_started) {
        GameManager* game = GameManager::sharedManager();
        World* world = game ? game->getWorld() : nullptr;
        const float worldX = world ? world->getPositionX() : 0.0f;
        if (edges.left < pf::Director::shared()->getWinSize().width - worldX) {
            const float scale = game ? game->getScale() : 1.0f;
            object->runAction(pf::RepeatForever::create(pf::MoveBy::create(1.0f, pf::Point(-50.0f * scale, 0.0f))));
            m_started = true;
        }
    }

    if (MonitorSupport::dodge(object, player, m_distance, edges, m_jumped, m_dodged))
        Notifier::post(GameManager::kDodgeBirdNotification);
}

} // namespace vantelo_mzk
