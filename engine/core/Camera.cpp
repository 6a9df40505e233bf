/*
 * Places the world node so that a target stays framed. Each update takes the target's screen
 * position, measures how far it lies past an edge of the freedom zone and shifts the world back by
 * a share of that distance. The world is reached through GameManager, so nothing moves without a
 * world and a running target.
 */
#include "core/Camera.h"

#include "core/GameManager.h"
#include "core/World.h"

#include "pf/scene/Director.h"

#include <algorithm>

namespace vantelo_mzk {

Camera* Camera::create()
{
    return pf::createAutoreleased<Camera>();
}

bool Camera::init()
{
    if (!pf::Node::init()) return false;
    m_targetFreedomZone = getOriginalCameraZone();
    setContentSize(pf::Director::shared()->getWinSize());
    setAnchorPoint(pf::Point(0.5f, 0.5f));
    return true;
}

CameraZone Camera::getOriginalCameraZone()
{
    const pf::Size win = pf::Director::shared()->getWinSize();
    GameManager* game = GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    // In a 480 by 320 window at scale 1 the origin is (160, 160), the top edge 288 and the bottom
    // edge 96.
    return CameraZone(pf::Point(win.width - 320.0f * scale, 0.5f * win.height), 0.0f, 0.0f, 0.4f * win.height,
                      0.2f * win.height);
}

static World* currentWorld()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getWorld() : nullptr;
}

pf::Point Camera::getTargetPositionOnScreen() const
{
    World* world = currentWorld();
    if (!m_target || !world) return pf::Point();
    return m_target->getPosition() + world->getPosition();
}

void Camera::displaceCameraTarget(const pf::Point& /*offset*/) {}

void Camera::update(float /*dt*/)
{
    if (!m_target || !m_target->isRunning()) return;
    World* world = currentWorld();
    if (!world) return;
    const pf::Point p = getTargetPositionOnScreen();
    pf::Point q = world->getPosition();
    // At smoothness 0.8, a target 40 points past an edge moves the world 8 points.
    const float f = 1.0f - m_smoothness;
    const CameraZone& zone = m_targetFreedomZone;

    float edge = zone.origin.x + zone.right;
    if (p.x >= edge) q.x -= (p.x - edge) * f;
    edge = zone.origin.y + zone.top;
    if (p.y >= edge) q.y -= (p.y - edge) * f;
    edge = zone.origin.y - zone.bottom;
    if (p.y <= edge) q.y -= (p.y - edge) * f;
    // No left-edge rule: the world never scrolls back.

    if (m_maxCameraY >= 0.0f) q.y = std::max(q.y, -m_maxCameraY);
    // The world moves opposite to the camera, so a maximum becomes a lower bound. A negative
    // maximum means no limit.
    if (m_maxCameraX >= 0.0f) q.x = std::max(q.x, -m_maxCameraX);
    // Applied last, so a minimum wins over a conflicting maximum.
    q.y = std::min(q.y, -m_minCameraY);
    q.x = std::min(q.x, -m_minCameraX);
    world->setPosition(q);
}

} // namespace vantelo_mzk
