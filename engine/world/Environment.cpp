#include "world/Environment.h"

#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/World.h"
#include "world/Brick.h"
#include "world/EnvironmentManager.h"

#include "pf/base/Array.h"
#include "pf/nodes/SpriteBatchNode.h"

namespace vantelo_mzk {

namespace {
World* currentWorld()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getWorld() : nullptr;
}
} // namespace

Environment::Environment(const std::string& name, int type) : m_name(name), m_type(type), m_bricks(new pf::Array())
{
    GameManager* game = GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    const float block = game ? static_cast<float>(game->getBlockSize()) : 16.0f;
    m_nextEnvironmentDistance = scale * 50.0f * block;
}

Environment::~Environment()
{
    pf::safeRelease(m_bricks);
}

void Environment::setPlayerDistanceOnEnter(float x)
{
    if (m_canCountRunDistance) return;
    m_playerDistanceOnEnter = x;
    m_canCountRunDistance = true;
}

void Environment::updateRunDistance(float x)
{
    if (m_isNextEnvironmentRequested || !m_canCountRunDistance) return;
    if (x > m_runDistance) m_runDistance = x;
    if (m_runDistance >= m_playerDistanceOnEnter + m_nextEnvironmentDistance) {
        m_isNextEnvironmentRequested = true;
        EnvironmentManager* manager = EnvironmentManager::sharedManager();
        Environment* current = manager->getCurrentEnvironment();
        if (!current) return;
        if (current->getType() == 0)
            manager->loadNextEnvironmentByType(1);
        else if (current->getType() == 1)
            manager->loadNextEnvironmentByType(0);
    }
}

bool Environment::haveBricks() const
{
    return m_bricks->count() > 0;
}

void Environment::addBrick(Brick* brick, const pf::Point& point)
{
    if (!brick) return;
    brick->setPosition(point);
    brick->getTilesObjectsNode()->setPosition(point);
    if (World* world = currentWorld()) {
        if (Layer* layer = world->getLayer(1)) layer->addChild(brick->getTilesObjectsNode());
        if (Layer* layer = world->getLayer(8)) layer->addChild(brick);
        world->getBricks()->addObject(brick);
    }
    m_bricks->addObject(brick);
    EnvironmentManager::sharedManager()->addNbBricks(1);
}

void Environment::removeBrick(Brick* brick)
{
    if (!brick) return;
    brick->retain();
    if (World* world = currentWorld()) world->getBricks()->removeObject(brick);
    brick->removeFromParentAndCleanup(true);
    m_bricks->removeObject(brick);
    brick->release();
}

void Environment::removeAllBricks()
{
    while (m_bricks->count() > 0)
        removeBrick(static_cast<Brick*>(m_bricks->lastObject()));
}

} // namespace vantelo_mzk
