/*
 * Builds the level node and drives its tick. initialize adds the layers, lets a subclass place the
 * player, points the camera at it and starts the first environment transition. From then on update
 * steps the bricks, then player, camera and truck, with the shared managers before and after them.
 * The world releases its camera, brick array and truck when destroyed, while the player is only
 * pointed to. The brick lookups go by the player's x alone.
 */
#include "core/World.h"

#include "components/MonitorManager.h"
#include "core/BrokenObject.h"
#include "core/Camera.h"
#include "core/Engine.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/ScheduleManager.h"
#include "core/TimeoutManager.h"
#include "core/Truck.h"
#include "objects/Object.h"
#include "player/Player.h"
#include "world/BackgroundManager.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"
#include "world/EnvironmentTransitionsManager.h"
#include "world/Tile.h"

#include "pf/base/Array.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"

namespace vantelo_mzk {

namespace {

// The engine's nodes visit as the base does (objects and players keep a draw
// of their own that draws nothing), so a walk need not enter a world made of
// them. Declared before the first world builds any.
void declareQuietKinds()
{
    pf::Node::declareQuietKind<World>();
    pf::Node::declareQuietKind<Layer>();
    pf::Node::declareQuietKind<Brick>();
    pf::Node::declareQuietKind<Tile>();
    pf::Node::declareQuietKind<Truck>();
    pf::Node::declareQuietKind<BrokenObject>();
    pf::Node::declareQuietKind<Camera>();
    pf::Node::declareQuietKind<Engine>();
    pf::Node::declareQuietKind<Entity>();
    pf::Node::declareQuietKindDrawingNothing<Object>();
    pf::Node::declareQuietKindDrawingNothing<Player>();
}

} // namespace

World::World()
{
    static const bool kindsDeclared = (declareQuietKinds(), true);
    (void)kindsDeclared;
    m_camera = new Camera();
    m_camera->init();
    pf::sys::srand48(static_cast<long>(pf::sys::time(nullptr)));
    m_bricks = new pf::Array();
}

World::~World()
{
    EnvironmentManager::sharedManager()->clear();
    pf::safeRelease(m_bricks);
    pf::safeRelease(m_camera);
    pf::safeRelease(m_truck);
    // The player is not retained, but the layers are released only by the base destructor, after
    // this body, so a player in its layer can still be called.
    if (m_player) m_player->clear();
}

void World::setTruck(Truck* truck)
{
    // Storing the same truck again must not release it, or the kept pointer could dangle.
    if (truck == m_truck) return;
    // A replaced truck would otherwise leak.
    if (m_truck) m_truck->release();
    m_truck = truck;
}

void World::initialize()
{
    buildLayers();
    placePlayer();
    // Must follow placePlayer, where a subclass provides the player; before that the target would
    // be null.
    m_camera->setTarget(m_player);
    EnvironmentTransitionsManager::sharedManager()->doEnvironmentTransition(EnvironmentTransitionTypes::Start);
}

void World::buildLayers()
{
    for (int tag = 1; tag <= kLayerCount; ++tag) {
        // Tags already present are skipped, so a second call adds no duplicates. The tag doubles
        // as the drawing order, which puts layer 9 in front.
        if (getChildByTag(tag)) continue;
        addChild(Layer::create(), tag, tag);
    }
}

Layer* World::getLayer(int tag) const
{
    return dynamic_cast<Layer*>(getChildByTag(tag));
}

void World::update(float dt)
{
    GameManager* game = GameManager::sharedManager();
    EnvironmentManager::sharedManager()->addAndRemoveBricksOnDemand(nullptr);
    EnvironmentTransitionsManager::sharedManager()->update(dt);
    updateBricks();
    // Cleared right before the player's step, so ground contact from the last tick does not carry
    // over.
    if (game) game->setIsOnTheGround(false);
    if (m_player) m_player->update(dt);
    m_camera->update(dt);
    if (m_truck) m_truck->update(dt);
    BackgroundManager::sharedManager()->update(dt);
    if (game) game->update(dt);
    MonitorManager::sharedManager()->update();
    ScheduleManager::sharedManager()->updateSchedule(dt);
    // Time-outs run last, so this method reads no member of the world after their callbacks.
    TimeoutManager::sharedManager()->update(dt);
}

void World::updateBricks()
{
    // Bricks are added and removed only by the environment manager's step, not during this walk.
    const unsigned int count = m_bricks->count();
    for (unsigned int i = 0; i < count; ++i) {
        auto* brick = static_cast<Brick*>(m_bricks->objectAtIndex(i));
        brick->update();
        BrickModel* model = brick->getBrickModel();
        Environment* environment = model ? model->getEnvironment() : nullptr;
        if (m_player && environment) {
            const float playerX = m_player->getPositionX();
            // Holds for each brick whose left edge the player has reached, not just the current
            // one: at x 500, bricks at 0 and 300 report to their environments and one at 600 does
            // not.
            if (playerX >= brick->getPositionX()) {
                environment->setPlayerDistanceOnEnter(playerX);
                environment->updateRunDistance(playerX);
            }
        }
    }
}

int World::currentBrickIndex() const
{
    if (!m_player) return -1;
    GameManager* game = GameManager::sharedManager();
    const float scale = game ? game->getScale() : 1.0f;
    const float px = m_player->getPositionX();
    const unsigned int count = m_bricks->count();
    for (unsigned int i = 0; i < count; ++i) {
        auto* brick = static_cast<Brick*>(m_bricks->objectAtIndex(i));
        const float left = brick->getPositionX();
        // The right edge is exclusive, so bricks that touch do not both match: left 400, width 100
        // and scale 2 cover 400 up to but not including 600.
        if (left <= px && px < left + brick->getContentSize().width * scale) return static_cast<int>(i);
    }
    return -1;
}

Brick* World::getCurrentBrick() const
{
    const int index = currentBrickIndex();
    return index < 0 ? nullptr : static_cast<Brick*>(m_bricks->objectAtIndex(static_cast<unsigned int>(index)));
}

Brick* World::getNextBrick() const
{
    const int index = currentBrickIndex();
    // Next means by array order, and the last brick has none. The test for -1 must come before the
    // cast to unsigned.
    if (index < 0 || static_cast<unsigned int>(index) + 1 >= m_bricks->count()) return nullptr;
    return static_cast<Brick*>(m_bricks->objectAtIndex(static_cast<unsigned int>(index) + 1));
}

} // namespace vantelo_mzk
