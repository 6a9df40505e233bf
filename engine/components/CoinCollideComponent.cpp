/*
 * Collects a coin in one contact, or in two under a magnet. The first magnet contact, at an
 * enlarged half size, only marks the coin attracted and schedules its updates. These draw it to
 * the player until a contact at normal size posts the coin, ends the updates and explodes it.
 */
#include "components/CoinCollideComponent.h"

#include "core/GameManager.h"
#include "core/Notifier.h"
#include "core/ScheduleManager.h"
#include "core/World.h"
#include "objects/Object.h"
#include "player/Player.h"
#include "world/Brick.h"

#include <algorithm>

namespace vantelo_mzk {

namespace {
Player* worldPlayer()
{
    GameManager* game = GameManager::sharedManager();
    World* world = game ? game->getWorld() : nullptr;
    return world ? world->getPlayer() : nullptr;
}
} // namespace

CoinCollideComponent::CoinCollideComponent(Object* owner, pf::Dictionary* properties)
    : CollideComponent(owner, properties)
{
    setHalfBoundsRule(HalfBoundsRule::Magnet);
}

CoinCollideComponent::~CoinCollideComponent()
{
    if (ScheduleManager::s_scheduleManager) ScheduleManager::s_scheduleManager->removeUpdateSchedule(this);
}

pf::Point CoinCollideComponent::getHalfBounds()
{
    const pf::Point half = CollideComponent::getHalfBounds();
    Player* player = worldPlayer();
    // An attracted coin goes back to its own size, or the next pass would collect it from the
    // magnet's full range.
    if (!player || !player->getHasMagnetBehavior() || m_attracted) return half;
    const int state = player->getSpecialState();
    // A half size of 10 becomes 80, or 120 in states 1 to 3.
    const float factor = (state == 1 || state == 2 || state == 3) ? 12.0f : 8.0f;
    return half * factor;
}

void CoinCollideComponent::collide(Player* player, int /*side*/, pf::Point /*penetration*/)
{
    if (player->getHasMagnetBehavior() && !m_attracted) {
        m_attracted = true;
        // m_attracted feeds getHalfBounds, so the size kept by the collide manager is now out of
        // date.
        geometryChanged();
        ScheduleManager::sharedManager()->addUpdateSchedule(this);
        static const auto drawn = pf::NotificationCenter::name(GameManager::kGetCoinDrawedNotification);
        Notifier::post(drawn);
        return;
    }
    // The run's most frequent post: by a name resolved once.
    static const auto got = pf::NotificationCenter::name(GameManager::kGetCoinNotification);
    Notifier::postInt(got, 1);
    if (m_attracted) {
        m_attracted = false;
        geometryChanged();
    }
    ScheduleManager::sharedManager()->removeUpdateSchedule(this);
    explodeObject();
}

void CoinCollideComponent::update(float dt)
{
    Object* object = getObject();
    Player* player = worldPlayer();
    if (!m_attracted || !object || !player) return;
    m_progress = std::min(m_progress + dt, 1.0f);
    const pf::Point p = player->getPosition();
    Brick* brick = object->getBrick();
    const pf::Point b = brick ? brick->getPosition() : pf::Point();
    const pf::Point o = object->getPosition();
    const float keep = 1.0f - m_progress;
    // The remaining offset shrinks by keep each tick: 100 left at progress 0.25 becomes 75, and at
    // progress 1 the coin sits on the player. The object's position is relative to its brick,
    // hence b.
    object->setPosition(pf::Point((o.x + b.x - p.x) * keep + p.x - b.x, (o.y + b.y - p.y) * keep + p.y - b.y));
}

} // namespace vantelo_mzk
