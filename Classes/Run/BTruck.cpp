/*
 * Moves the chasing truck one tick at a time. update() picks one of three motions: the scripted
 * entrance, the chase, or a set distance behind the hero. moveSprite() then carries the new x over
 * to the separately held sprite and turns the wheels. Only the chase sets the waiting flag,
 * explodes objects and tests for a catch, and both tests use the same stepped silhouette measured
 * from the truck's position. A tick does nothing unless the truck is started and m_canRunFTU is
 * set. Without a sprite the motion and the tests still go on.
 */
#include "Run/BTruck.h"

#include "App/BSoundManager.h"
#include "KZFormat.h"
#include "core/GameManager.h"
#include "core/Layer.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectType.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/EnvironmentTransitionTypes.h"
#include "world/EnvironmentTransitionsManager.h"

#include "pf/actions/Repeat.h"
#include "pf/actions/ScaleTo.h"
#include "pf/actions/Sequence.h"
#include "pf/base/Array.h"
#include "pf/base/SizeValue.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using vantelo_mzk::GameManager;

namespace {

constexpr const char* kTruckFrame = "truck.png";
constexpr const char* kWheelFrame = "truck-wheel.png";
constexpr int kTruckLayer = 2;
constexpr float kWobbleStep = 0.1f;

float gameScale()
{
    GameManager* game = GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

float gameBlockSize()
{
    GameManager* game = GameManager::sharedManager();
    return game ? static_cast<float>(game->getBlockSize()) : 16.0f;
}

} // namespace

BTruck* BTruck::create()
{
    return pf::createAutoreleased<BTruck>();
}

BTruck::BTruck()
{
    const float s = gameScale();
    // The truck's x is its front edge, a little above the bottom of the picture.
    setAnchorPoint(pf::Point(1.0f, 0.0625f));
    // Widths are negative because the anchor is the front edge. At scale 1 with the truck at (430,
    // 48), the first step holds corners left of 420 and below 115.5, the last those left of 325
    // and below 188.
    m_catchSteps = pf::Array::createWithCapacity(3);
    m_catchSteps->retain();
    for (const pf::Size& step :
         {pf::Size(-10.0f * s, 67.5f * s), pf::Size(-62.5f * s, 106.25f * s), pf::Size(-105.0f * s, 140.0f * s)}) {
        m_catchSteps->addObject(pf::SizeValue::create(step));
        // The reach mixes two steps: at scale 1 it ends as (-10, 140), the width of the first and
        // the height of the last.
        m_reach.width = std::max(m_reach.width, step.width);
        m_reach.height = std::max(m_reach.height, step.height);
    }
    m_wheels = pf::Array::createWithCapacity(2);
    m_wheels->retain();
    m_hit.reserve(32);
    // This capacity is also the ceiling isGround() checks before it adds a type.
    m_groundTypes.reserve(64);

    pf::SpriteFrameCache* frames = pf::SpriteFrameCache::shared();
    if (!frames->spriteFrameByName(kTruckFrame)) {
        frames->addSpriteFramesWithFile("truck.plist");
        frames->addSpriteFramesWithFile("truck_in.plist");
    }
    // Position and anchor must be set before buildSprite(), which copies both to the sprite; later
    // ticks change only the sprite's x.
    setPosition(pf::Point(430.0f * s, 3.0f * gameBlockSize() * s));
    buildSprite(s);
}

// When the frame is missing, the sprite and the wobble stay null and the wheel list empty, which
// the other methods and the destructor allow for.
void BTruck::buildSprite(float s)
{
    m_truckSprite = pf::Sprite::createWithSpriteFrameName(kTruckFrame);
    if (!m_truckSprite) {
        kz::log("BTruck: no %s frame, the truck chases unseen", kTruckFrame);
        return;
    }
    m_truckSprite->retain();
    m_truckSprite->setScale(s);
    m_truckSprite->setAnchorPoint(getAnchorPoint());
    m_truckSprite->setPosition(getPosition());
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    vantelo_mzk::Layer* layer = world ? world->getLayer(kTruckLayer) : nullptr;
    if (layer)
        layer->addChild(m_truckSprite);
    else
        kz::log("BTruck: no world's layer %d, the truck is not drawn", kTruckLayer);

    // Wheel centres are in the sprite's unscaled points; as its children, the wheels follow its
    // scale and movement.
    for (const pf::Point& at : {pf::Point(75.0f, 31.0f), pf::Point(205.0f, 31.0f)}) {
        pf::Sprite* wheel = pf::Sprite::createWithSpriteFrameName(kWheelFrame);
        if (!wheel) continue;
        wheel->setPosition(at);
        m_truckSprite->addChild(wheel);
        m_wheels->addObject(wheel);
    }

    // Only the vertical scale changes, from s to 1.01 s and back in 0.2 seconds, and the low
    // anchor keeps the bottom of the picture almost still.
    m_wobbleAction = pf::RepeatForever::create(pf::Sequence::createWithTwoActions(
        pf::ScaleTo::create(kWobbleStep, s, 1.01f * s), pf::ScaleTo::create(kWobbleStep, s, s)));
    m_wobbleAction->retain();
    m_truckSprite->runAction(m_wobbleAction);
}

BTruck::~BTruck()
{
    // Balances the retain isGround() made for each type it listed.
    for (const auto& entry : m_groundTypes)
        const_cast<vantelo_mzk::ObjectType*>(entry.first)->release();
    pf::safeRelease(m_catchSteps);
    pf::safeRelease(m_wheels);
    // The layer holds the sprite as a child, so giving up only the truck's own reference would
    // leave the picture in the world.
    if (m_truckSprite) {
        m_truckSprite->stopAllActions();
        m_truckSprite->removeFromParentAndCleanup(true);
    }
    pf::safeRelease(m_wobbleAction);
    pf::safeRelease(m_truckSprite);
}

vantelo_mzk::Player* BTruck::hero()
{
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    return world ? world->getPlayer() : nullptr;
}

void BTruck::start()
{
    m_brakeSoundPlayed = false;
    Truck::start();
}

void BTruck::stop()
{
    // start() does not touch the speed, so this reset is what lets the next chase ease up from
    // rest.
    m_speed = 0.0f;
    Truck::stop();
}

void BTruck::beginRun()
{
    BSoundManager::sharedSoundManager()->playEffect(BSoundManager::kFXTruckGo);
}

void BTruck::setVisible(bool visible)
{
    Truck::setVisible(visible);
    if (m_truckSprite) m_truckSprite->setVisible(visible);
    // Hidden, it keeps its distance behind the hero instead of chasing.
    m_followPlayer = !visible;
}

// Zero in m_maxPosition stands for no limit. Only chase() obeys the limit; the entrance and the
// following motion ignore it.
bool BTruck::setMaxPosition(int x)
{
    if (getPositionX() > static_cast<float>(x)) return false;
    m_maxPosition = x;
    return true;
}

// m_canRunFTU lets update() move the truck at all, and m_canRunTruckStepOne selects the entrance.
// finTruck() clears both, so the truck stays where it is until m_canRunFTU is set again.
void BTruck::apparitionTruck()
{
    m_canRunTruckStepOne = true;
    m_canRunFTU = true;
}

void BTruck::finTruck()
{
    m_canRunTruckStepOne = false;
    m_canRunFTU = false;
}

void BTruck::update(float dt)
{
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::Player* player = hero();
    if (!isStarted() || !m_canRunFTU || !game || !player) return;
    const float s = game->getScale();
    const float x0 = getPositionX();
    const float heroX = player->getPositionX();

    if (m_canRunTruckStepOne) {
        // The speed does not drive the entrance, but building it up here means a chase that
        // follows starts already rolling. The move itself closes 4% of the gap per tick: 400
        // points behind a standing hero, it covers 16, then 15.36.
        m_speed += (kTargetSpeed - m_speed) * kEasing;
        setPositionX(x0 + (heroX - x0) * kEntranceCatchUp);
    } else if (!m_followPlayer && game->getFtuIsCompleted()) {
        chase(dt, heroX, s, static_cast<float>(game->getBlockSize()), game->getFramesPerSecond());
    } else {
        setPositionX(heroX - getDistanceToPlayer());
    }
    moveSprite(x0, s);
}

void BTruck::chase(float dt, float heroX, float s, float blockSize, float framesPerSecond)
{
    float x = getPositionX();
    const float max = static_cast<float>(m_maxPosition);
    if (m_maxPosition != 0 && x > max - kBrakingZone * s) {
        if (x > max) {
            // The window's rear edge can drag the truck past its stop; the limit is then dropped
            // and the speed eases up again from the next tick.
            removeMaxPosition();
        } else {
            // The cap shrinks in line with the distance left: at scale 1, 60 points before the
            // stop it is 60 / 120 * 4 = 2. A slower truck keeps its speed.
            const float limit = (max - x) / (kBrakingZone * s) * kTargetSpeed;
            if (limit < m_speed) m_speed = limit;
        }
    } else {
        // Each tick adds 2% of the missing speed: from rest 0.08, then 0.1584.
        m_speed += (kTargetSpeed - m_speed) * kEasing;
    }
    // The speed is in unscaled points per frame, so 4 at 60 frames a second makes 240 points a
    // second whatever dt is.
    x += m_speed * dt * framesPerSecond * s;

    const float front = heroX + kAheadOfHero * s;
    // At scale 1 the sound starts once the truck is more than 35 points ahead of the hero's x, and
    // the flag holds it to one per start().
    if (x > front - kBrakeSoundBeforeFront * s && !m_brakeSoundPlayed) {
        BSoundManager::sharedSoundManager()->playEffect(BSoundManager::kFXTruckBreak);
        m_brakeSoundPlayed = true;
    }
    // Braked at a milestone's stop it goes no further either: a catch it
    // began would otherwise wait for it there, the touches off, for good.
    const bool atLimit = m_maxPosition != 0 && max - x < kAtLimit * s;
    if (x > front) {
        x = front;
        setIsWaiting(true);
    } else {
        setIsWaiting(atLimit);
    }
    // With 16-point blocks at scale 1 the rear edge lies 576 points behind the front one, 501
    // behind the hero.
    const float back = front - kWindowBlocks * blockSize * s;
    if (x < back) x = back;
    // underSilhouette() reads the node's position, so the clamped x has to be stored before the
    // two checks.
    setPositionX(x);
    checkCollision();
    checkCatch();
}

void BTruck::moveSprite(float fromX, float s)
{
    const float x = getPositionX();
    if (m_truckSprite) m_truckSprite->setPositionX(x);
    // Dividing by s gives unscaled points: 12.5 of them turn a wheel by 36 degrees.
    const float turn = (x - fromX) / s / kWheelTravelPerTurn * 360.0f;
    for (pf::Ref* entry : *m_wheels) {
        auto* wheel = static_cast<pf::Sprite*>(entry);
        wheel->setRotation(std::fmod(wheel->getRotation() + turn, 360.0f));
    }
}

bool BTruck::underSilhouette(float left, float bottom) const
{
    const pf::Point truck = getPosition();
    // Most objects lie ahead of the truck or above it: past the furthest
    // step's reach, no step can hold them.
    if (left >= truck.x + m_reach.width || bottom >= truck.y + m_reach.height) return false;
    // A step has no left edge, so anything behind its front and below its top counts. With the
    // truck at (430, 48) and scale 1, the corner (400, 120) passes the quick test above but is too
    // high for the first step and too far forward for the others.
    for (pf::Ref* entry : *m_catchSteps) {
        const pf::Size step = static_cast<pf::SizeValue*>(entry)->getValue();
        if (bottom < truck.y + step.height && left < truck.x + step.width) return true;
    }
    return false;
}

void BTruck::checkCollision()
{
    GameManager* game = GameManager::sharedManager();
    vantelo_mzk::World* world = game ? game->getWorld() : nullptr;
    if (!world) return;
    for (pf::Ref* b : *world->getBricks()) {
        auto* brick = static_cast<vantelo_mzk::Brick*>(b);
        // Gathered first: an explosion may change the brick's object list.
        m_hit.clear();
        for (pf::Ref* o : *brick->getObjects()) {
            auto* object = static_cast<vantelo_mzk::Object*>(o);
            if (!object->getIsAvailable()) continue;
            const vantelo_mzk::ObjectType* type = object->getType();
            if (type && isGround(type)) continue;
            // Object positions are relative to their brick, so the two are added to compare with
            // the truck.
            const pf::Point at = object->getPosition() + brick->getPosition();
            const pf::Point half = object->getHalfBounds();
            if (underSilhouette(at.x - half.x, at.y - half.y)) m_hit.push_back(object);
        }
        for (vantelo_mzk::Object* object : m_hit)
            object->explode(true);
    }
    m_hit.clear();
}

// The type must not be null, since an empty slot holds null and would match it. Addresses 512
// bytes apart share a slot; the latest one found takes it over, and the list still answers for the
// other.
bool BTruck::isGround(const vantelo_mzk::ObjectType* type)
{
    // Only held types enter the small table, so an address there is still
    // the type it was.
    GroundSlot& slot = m_groundSlots[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kGroundSlots];
    if (slot.type == type) return slot.ground;
    for (const auto& entry : m_groundTypes) {
        if (entry.first != type) continue;
        slot = GroundSlot{type, entry.second};
        return entry.second;
    }
    const bool ground = type->getName() == "ground";
    // Past the reserve the name is read each time, so no tick allocates.
    if (m_groundTypes.size() < m_groundTypes.capacity()) {
        const_cast<vantelo_mzk::ObjectType*>(type)->retain();
        m_groundTypes.emplace_back(type, ground);
        slot = GroundSlot{type, ground};
    }
    return ground;
}

void BTruck::checkCatch()
{
    vantelo_mzk::Player* player = hero();
    if (!getCanCatch() || !player || player->isUber()) return;
    const pf::Point bottomLeft = player->getPosition() - player->getHalfBounds();
    if (underSilhouette(bottomLeft.x, bottomLeft.y))
        vantelo_mzk::EnvironmentTransitionsManager::sharedManager()->doEnvironmentTransition(
            vantelo_mzk::EnvironmentTransitionTypes::End);
}
