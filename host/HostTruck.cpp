/*
 * Moves the truck that chases the hero and acts on whatever its silhouette reaches. On each tick
 * of a started chase, update() eases the speed, clamps the position to a window around the hero,
 * then runs the object test and the catch test. While the truck follows the hero at a set
 * distance, neither test runs. Both tests share the three silhouette steps that init() scales and
 * stores.
 */
#include "HostTruck.h"

#include "core/GameManager.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/EnvironmentTransitionTypes.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/base/Array.h"

#include <vector>

using vantelo_mzk::GameManager;

namespace {

// Falls back to 1 when there is no game manager, so the callers need no check of their own.
float scale()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

float blockSize()
{
    GameManager* game = GameManager::sharedManager();
    return game ? static_cast<float>(game->getBlockSize()) : 16.0f;
}

} // namespace

HostTruck* HostTruck::createForWorld()
{
    auto* truck = new HostTruck();
    if (!truck->init()) {
        delete truck;
        return nullptr;
    }
    return truck;
}

bool HostTruck::init()
{
    if (!Truck::init()) return false;
    const float s = scale();
    // The truck's x is its front edge, a little above the bottom of the picture.
    setAnchorPoint(pf::Point(1.0f, 0.0625f));
    // The steps recede as they rise. At scale 1 with the truck at (430, 48), they reach x 420 up
    // to y 115.5, x 367.5 up to y 154.25 and x 325 up to y 188.
    m_catchSteps = {pf::Size(-10.0f * s, 67.5f * s), pf::Size(-62.5f * s, 106.25f * s),
                    pf::Size(-105.0f * s, 140.0f * s)};
    setPosition(pf::Point(430.0f * s, 3.0f * blockSize() * s));
    return true;
}

vantelo_mzk::Player* HostTruck::player() const
{
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    return world ? world->getPlayer() : nullptr;
}

void HostTruck::setVisible(bool visible)
{
    Truck::setVisible(visible);
    // Hidden, it keeps its distance behind the hero instead of chasing.
    m_followPlayer = !visible;
}

// The speed is dropped so that a later chase eases up from rest.
void HostTruck::stop()
{
    m_speed = 0.0f;
    Truck::stop();
}

void HostTruck::update(float dt)
{
    vantelo_mzk::Player* hero = player();
    GameManager* game = GameManager::sharedManager();
    if (!isStarted() || !hero || !game) return;
    const float s = scale();
    const float heroX = hero->getPositionX();

    // The speed is left alone here, so the chase resumes with the speed it had.
    if (m_followPlayer || !game->getFtuIsCompleted()) {
        setPositionX(heroX - getDistanceToPlayer());
        return;
    }
    // Closes 2% of the gap to the top speed per tick, whatever dt is: 0, then 0.08, then 0.1584.
    m_speed += (kTargetSpeed - m_speed) * kEasing;
    // With dt equal to one frame, the truck moves exactly m_speed scaled units.
    float x = getPositionX() + m_speed * dt * game->getFramesPerSecond() * s;
    // The truck may lead the hero by at most 75 scaled units; held there, it is marked as waiting.
    const float front = heroX + 75.0f * s;
    if (x > front) {
        x = front;
        setIsWaiting(true);
    } else {
        setIsWaiting(false);
    }
    // With 16-unit blocks at scale 1 the window is 576 long, so the truck trails the hero by at
    // most 501.
    const float back = front - 36.0f * blockSize() * s;
    if (x < back) x = back;
    setPositionX(x);
    checkCollision();
    checkCatch();
}

void HostTruck::checkCollision()
{
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    if (!world) return;
    const pf::Point truck = getPosition();
    for (pf::Ref* b : *world->getBricks()) {
        auto* brick = static_cast<vantelo_mzk::Brick*>(b);
        // Snapshot: exploding may change the brick's object list.
        std::vector<vantelo_mzk::Object*>& hit = m_hit;
        hit.clear();
        for (pf::Ref* o : *brick->getObjects()) {
            auto* object = static_cast<vantelo_mzk::Object*>(o);
            if (!object->getIsAvailable() || isGround(object->getType())) continue;
            // Object positions are relative to their brick, so the brick's own position is added
            // before comparing with the truck.
            const pf::Point at = object->getPosition() + brick->getPosition();
            const pf::Point half = object->getHalfBounds();
            for (const pf::Size& step : m_catchSteps) {
                // Only the object's lower left corner is compared with the step's upper right
                // corner, so anything lower or further back counts as hit too.
                if (at.y - half.y < truck.y + step.height && at.x - half.x < truck.x + step.width) {
                    hit.push_back(object);
                    break;
                }
            }
        }
        for (vantelo_mzk::Object* object : hit)
            object->explode(true);
        hit.clear();
    }
}

// Keeps the ground from being exploded. A null type counts as not ground.
bool HostTruck::isGround(const vantelo_mzk::ObjectType* type)
{
    if (!type) return false;
    if (type == m_groundType) return true;
    // The name is read until the ground's type is known; then only addresses compare.
    if (m_groundType || type->getName() != "ground") return false;
    m_groundType = type;
    return true;
}

// Uses the same corner test as the objects, on the hero's bounds, and asks for the End transition
// at the first step that matches. An uber hero is not caught.
bool HostTruck::checkCatch()
{
    vantelo_mzk::Player* hero = player();
    if (!getCanCatch() || !hero || hero->isUber()) return false;
    const pf::Point truck = getPosition();
    const pf::Point bottomLeft = hero->getPosition() - hero->getHalfBounds();
    for (const pf::Size& step : m_catchSteps) {
        if (bottomLeft.y < truck.y + step.height && bottomLeft.x < truck.x + step.width) {
            vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->doEnvironmentTransition(
                vantelo_mzk::EnvironmentTransitionTypes::End);
            return true;
        }
    }
    return false;
}
