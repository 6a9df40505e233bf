/*
 * Shared building blocks for the vehicle visuals, all static and without state of their own. The
 * game, world and hero are looked up afresh on each call, so a changed world is picked up and a
 * missing one gives a default or null. An animation built here from frame names is meant to be
 * handed to loop().
 */
#include "Run/VehicleParts.h"

#include "core/GameManager.h"
#include "core/World.h"
#include "player/Player.h"

#include "KZFormat.h"

#include "pf/actions/Actions.h"
#include "pf/base/Array.h"
#include "pf/nodes/Animation.h"
#include "pf/nodes/ParticleSystem.h"
#include "pf/nodes/Sprite.h"
#include "pf/platform/SpriteFrameCache.h"

float VehicleParts::gameScale()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getScale() : 1.0f;
}

vantelo_mzk::World* VehicleParts::world()
{
    vantelo_mzk::GameManager* game = vantelo_mzk::GameManager::sharedManager();
    return game ? game->getWorld() : nullptr;
}

pf::Array* VehicleParts::carriedParticles()
{
    vantelo_mzk::World* current = world();
    vantelo_mzk::Player* player = current ? current->getPlayer() : nullptr;
    return player ? player->getParticles() : nullptr;
}

// Without a world or a hero there is no list to leave, and the call does nothing.
void VehicleParts::leaveCarried(pf::ParticleSystem* system)
{
    if (pf::Array* carried = carriedParticles()) carried->removeObject(system);
}

pf::Sprite* VehicleParts::addChassis(pf::Node* vehicle, const char* frame, float drawScale, const char* owner,
                                     const char* vehicleName)
{
    pf::Sprite* chassis = pf::Sprite::createWithSpriteFrameName(frame);
    if (!chassis) {
        kz::log("%s: no chassis, the %s is left empty", owner, vehicleName);
        return nullptr;
    }
    const float s = gameScale();
    chassis->setScale(drawScale * s);
    vehicle->addChild(chassis);
    const pf::Size size = chassis->getContentSize();
    vehicle->setContentSize(pf::Size(size.width * s, size.height * s));
    return chassis;
}

pf::Sprite* VehicleParts::addPart(pf::Node* chassis, const char* frame, float x, float y, int z)
{
    pf::Sprite* sprite = pf::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(pf::Point(x, y));
    chassis->addChild(sprite, z);
    return sprite;
}

// The result is never null because of missing frames: if the sheet lacks them all, it is an
// animation without frames.
pf::Animation* VehicleParts::animation(const char* owner, const Frames& frames, float secondsPerUnit)
{
    pf::Animation* animation = pf::Animation::create();
    animation->setDelayPerUnit(secondsPerUnit);
    for (const auto& [name, units] : frames) {
        pf::SpriteFrame* frame = pf::SpriteFrameCache::shared()->spriteFrameByName(name);
        if (!frame) {
            kz::log("%s: no sprite frame \"%s\", left out of the animation", owner, name.c_str());
            continue;
        }
        animation->addSpriteFrame(frame, units);
    }
    return animation;
}

// Gives each frame the same number of units and leaves the frame lookup to the other overload.
pf::Animation* VehicleParts::animation(const char* owner, const std::vector<std::string>& frames, float units,
                                       float secondsPerUnit)
{
    Frames timed;
    timed.reserve(frames.size());
    for (const std::string& name : frames)
        timed.emplace_back(name, units);
    return animation(owner, timed, secondsPerUnit);
}

std::vector<std::string> VehicleParts::numbered(const char* prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(kz::createWithFormat("%s-%d.png", prefix, i));
    return names;
}

// Stopping first keeps a second call from running two animations on one sprite, but it also ends
// any other action the sprite had.
void VehicleParts::loop(pf::Sprite* sprite, pf::Animation* animation)
{
    if (!sprite) return;
    sprite->stopAllActions();
    sprite->runAction(pf::RepeatForever::create(pf::Animate::create(animation)));
}
