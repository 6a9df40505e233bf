#include "components/HedgehogMonitorComponent.h"

#include "components/ComponentKind.h"
#include "components/MonitorSupport.h"
#include "components/MoveComponent.h"
#include "components/SkinComponent.h"
#include "core/GameManager.h"
#include "core/Notifier.h"
#include "objects/Object.h"
#include "player/Player.h"

namespace vantelo_mzk {

HedgehogMonitorComponent::HedgehogMonitorComponent(Object* owner, pf::Dictionary* properties)
    : MonitorComponent(owner, properties), m_distance(MonitorSupport::watchDistance())
{
}

void HedgehogMonitorComponent::update()
{
    Object* object = getObject();
    if (!object || !object->getIsAvailable()) return;
    Player* player = MonitorSupport::player();
    if (!player) return;
    const MonitorSupport::Edges edges = MonitorSupport::edgesOf(object);

    if (!m_started && edges.left < player->getPositionX() + m_distance) {
        m_started = true;
        if (auto* move = static_cast<MoveComponent*>(object->getComponent(kComponentKindMove))) move->stop();
        if (SkinComponent* skin = skinComponent()) skin->setSkin("ball", nullptr);
    }

    if (MonitorSupport::dodge(object, player, m_distance, edges, m_jumped, m_dodged))
        Notifier::post(GameManager::kDodgeHedgeHogNotification);
}

} // namespace vantelo_mzk
