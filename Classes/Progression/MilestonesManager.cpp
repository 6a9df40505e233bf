/*
 * Takes the run through its distance milestones one at a time. load fills a table sorted by id,
 * and the lowest id not yet reached is cached in m_nextContainer. Each time a brick has been
 * processed, the brick callback works out where that entry's stop and milestone signs fall and
 * places those that lie in the brick. update then checks distance and hero position against the
 * entry, tells the listeners and drops the cache so that the following entry is looked up. The
 * table only points at the signs, and the destroy callback clears those pointers.
 */
#include "Progression/MilestonesManager.h"

#include "App/BGameManager.h"
#include "Run/BTruck.h"
#include "App/JsonFields.h"
#include "KZCrashlytics.h"
#include "KZFormat.h"
#include "core/World.h"
#include "objects/Object.h"
#include "objects/ObjectTypesManager.h"
#include "pf/test/Harness.h"
#include "player/Player.h"
#include "world/Brick.h"
#include "world/BrickModel.h"
#include "world/Environment.h"
#include "world/EnvironmentManager.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* const kWhere = "MilestonesManager";

int intMember(const Json::Value& object, const char* key)
{
    return JsonFields::intOr(object, key, 0, kWhere);
}

// Returns a reference, so the fallback has to outlive the call: hence the static empty array. A
// missing key reads as null and passes silently, while a value of another kind, such as a number,
// is logged too.
const Json::Value& listMember(const Json::Value& object, const char* key)
{
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& list = JsonFields::member(object, key);
    if (list.isArray()) return list;
    if (!list.isNull()) kz::log("%s: \"%s\" is not a list, read as empty", kWhere, key);
    return empty;
}

} // namespace

MilestonesManager* MilestonesManager::s_milestonesManager = nullptr;
std::vector<MilestonesManagerListener*> MilestonesManager::s_listeners;

MilestonesManager* MilestonesManager::sharedManager()
{
    if (!s_milestonesManager) {
        s_milestonesManager = new MilestonesManager();
        // The teardown nulls the static pointer before the delete, so that code reached from the
        // destructor cannot pick up a half-destroyed manager through it. The listener list is
        // static and has to be emptied separately.
        pf::SingletonRegistry::add(&s_milestonesManager, pf::SingletonRegistry::kServices, [] {
            MilestonesManager* manager = s_milestonesManager;
            s_milestonesManager = nullptr;
            s_listeners.clear();
            delete manager;
        });
    }
    return s_milestonesManager;
}

MilestonesManager::MilestonesManager()
{
    vantelo_mzk::EnvironmentManager::addListener(this);
}

MilestonesManager::~MilestonesManager()
{
    vantelo_mzk::EnvironmentManager::removeListener(this);
    clear();
}

void MilestonesManager::clear()
{
    // Signs still in a brick outlive the table: they must not tell a gone manager.
    for (auto& entry : m_milestones) {
        if (entry.second.stopObject) entry.second.stopObject->removeListener(this);
        if (entry.second.milestoneObject) entry.second.milestoneObject->removeListener(this);
    }
    m_milestones.clear();
    // The cached pointer aims into the table, so it must go together with the entries.
    m_nextContainer = nullptr;
}

// The manager ends up inactive when the table is empty or each id in it is already reached. A
// cached entry is not checked against the reached ids again, so run this after those ids change
// from outside.
MilestonesManager::MilestonesManagerContainer* MilestonesManager::init()
{
    m_nextContainer = nullptr;
    m_active = true;
    if (!getNextMilestoneManagerContainer()) m_active = false;
    return m_nextContainer;
}

// Walks the map in ascending id order, whatever the distances, and takes the first id the game
// does not list as reached: with ids 1, 2 and 3, of which 1 and 3 are reached, entry 2 is next.
// Without a game the first entry is taken. The pointer stays good until the table is cleared,
// because map nodes do not move.
MilestonesManager::MilestonesManagerContainer* MilestonesManager::getNextMilestoneManagerContainer()
{
    if (m_nextContainer) return m_nextContainer;
    BGameManager* game = BGameManager::sharedBManager();
    const std::vector<int> reached = game ? game->getMilestonesID() : std::vector<int>();
    for (auto& entry : m_milestones) {
        if (std::find(reached.begin(), reached.end(), entry.first) == reached.end()) {
            m_nextContainer = &entry.second;
            break;
        }
    }
    return m_nextContainer;
}

Milestone* MilestonesManager::getNextMilestone()
{
    if (!m_active) return nullptr;
    MilestonesManagerContainer* next = getNextMilestoneManagerContainer();
    return next ? &next->milestone : nullptr;
}

void MilestonesManager::addListener(MilestonesManagerListener* listener)
{
    s_listeners.push_back(listener);
}

void MilestonesManager::removeListener(MilestonesManagerListener* listener)
{
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}

// Loops over a copy, so a callback may add or remove listeners without upsetting the iteration;
// such a change counts from the next trigger.
void MilestonesManager::triggerStopPass(Milestone* milestone, vantelo_mzk::Object* stopSign)
{
    for (MilestonesManagerListener* listener : std::vector<MilestonesManagerListener*>(s_listeners))
        listener->milestonesManagerStopPassCallback(milestone, stopSign);
}

void MilestonesManager::triggerMilestonePass(Milestone* milestone, vantelo_mzk::Object* milestoneSign)
{
    for (MilestonesManagerListener* listener : std::vector<MilestonesManagerListener*>(s_listeners))
        listener->milestonesManagerMilestonePassCallback(milestone, milestoneSign);
}

// An entry passes in two stages: the stop, judged by the distance run, then the milestone, judged
// by the hero's x against the sign. The second test is not an else branch, so without a milestone
// sign both stages can complete in one call.
void MilestonesManager::update(float)
{
    if (!m_active) return;
    MilestonesManagerContainer* next = getNextMilestoneManagerContainer();
    BGameManager* game = BGameManager::sharedBManager();
    if (!next || !game) return;
    if (!next->stopPassed && game->getDistance() >= next->milestone.getDistance()) {
        char breadcrumb[32];
        std::snprintf(breadcrumb, sizeof breadcrumb, "milestone_%i", next->milestone.getDistance());
        kz::KZCrashlytics::log(breadcrumb);
        // Set before the listeners run, so the stop is announced once although the distance stays
        // beyond it.
        next->stopPassed = true;
        triggerStopPass(&next->milestone, next->stopObject);
    }
    if (next->stopPassed && !next->milestonePassed) {
        // With no sign to reach, as in the plane environment or after the sign was destroyed, the
        // milestone counts at once. With a sign but no player it has to wait.
        bool passed = !next->milestoneObject;
        if (!passed) {
            vantelo_mzk::World* world = game->getWorld();
            vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
            passed = player && player->getPositionX() >= next->milestoneObject->getPositionInWorld().x;
        }
        if (passed) {
            next->milestonePassed = true;
            game->addMilestone(&next->milestone);
            // Dropped before the listeners are told, so a callback asking for the next milestone
            // starts a new search. The local pointer still serves for the trigger.
            m_nextContainer = nullptr;
            triggerMilestonePass(&next->milestone, next->milestoneObject);
        }
    }
}

// Null means that the type is unknown or the object could not be created, and the brick is then
// unchanged. Listening to the sign is what lets the table forget it when it is destroyed.
vantelo_mzk::Object* MilestonesManager::placeSign(vantelo_mzk::Brick* brick, const char* typeName, float width,
                                                  float height, float x, float y)
{
    vantelo_mzk::ObjectType* type = vantelo_mzk::ObjectTypesManager::sharedManager()->getObjectType(typeName);
    if (!type) return nullptr;
    vantelo_mzk::Object* sign = vantelo_mzk::Object::create(type, brick, pf::Size(width, height), pf::Point(x, y));
    if (!sign) return nullptr;
    sign->addListener(this);
    brick->addObject(sign);
    return sign;
}

void MilestonesManager::EnvironmentManagerListener_postProcessingBrickCallback(vantelo_mzk::Brick* brick)
{
    MilestonesManagerContainer* next = getNextMilestoneManagerContainer();
    BGameManager* game = BGameManager::sharedBManager();
    if (!next || !brick || !game) return;
    const float s = game->getScale();
    const int distance = game->getDistance();
    const int ahead = next->milestone.getDistance() - distance;
    // The flag is set below once the stop's brick is found, and while it holds, later bricks lose
    // their objects here, before any sign is added. Until then, a brick processed less than 100
    // units ahead of the stop is only marked for no boxes and no hens.
    if (game->getDestroyBrickForMilestone())
        brick->explodeObjects();
    else if (ahead < 100) {
        brick->setNoBox(true);
        brick->setNoHen(true);
    }

    vantelo_mzk::World* world = game->getWorld();
    vantelo_mzk::Player* player = world ? world->getPlayer() : nullptr;
    const float playerX = player ? player->getPositionX() : 0.0f;
    const float accelerator = game->getAccelerator() > 0.0f ? game->getAccelerator() : 1.0f;
    // Turns the distance left into a world x. If it converts to 3000 pixels, with the accelerator
    // at 1.5 and the hero at 500, the stop lies at 500 + 2000 = 2500. The fallback of 1 above
    // keeps the divisor positive.
    const int stopX = static_cast<int>(
        playerX + static_cast<int>(static_cast<float>(game->convertDistanceIntoPixels(ahead)) / accelerator));
    const float left = brick->getPositionX();
    // A brick without a model gets no width, so neither sign can fall inside it.
    const float right = left + (brick->getBrickModel() ? brick->getBrickModel()->getWidth() : 0.0f) * s;
    vantelo_mzk::EnvironmentManager* environments = vantelo_mzk::EnvironmentManager::existingManager();
    vantelo_mzk::Environment* environment = environments ? environments->getCurrentEnvironment() : nullptr;
    const bool plane = environment && environment->getName() == "plane";

    if (left < stopX && stopX < right) {
        game->setDestroyBrickForMilestone(true);
        brick->explodeObjects();
        // The plane environment gets no sign, but the truck's limit below is set all the same.
        if (!plane) {
            if (vantelo_mzk::Object* sign =
                    placeSign(brick, "stop", 32 * s, 96 * s, static_cast<float>(stopX) - left, 32 * s + 48 * s))
                next->stopObject = sign;
        }
        // The truck waits at the stop until the celebration lifts the limit.
        if (auto* truck = dynamic_cast<BTruck*>(world ? world->getTruck() : nullptr)) truck->setMaxPosition(stopX);
    }

    // The milestone sign stands 15 distance units beyond the stop, possibly in a later brick, so
    // it has a range test of its own.
    const int signX = stopX + game->convertDistanceIntoPixels(kMilestoneDistanceToStop);
    if (left < signX && signX < right) {
        brick->explodeObjects();
        if (!plane) {
            if (vantelo_mzk::Object* sign = placeSign(brick, "milestone", 80 * s, 80 * s,
                                                      static_cast<float>(signX) - left - 40 * s, 32 * s + 56 * s)) {
                sign->setSkin(std::to_string(next->milestone.getDistance()).c_str());
                next->milestoneObject = sign;
            }
        }
    }
}

// Searches the whole table, since a sign can outlast its turn as the next entry and belong to a
// milestone already passed.
void MilestonesManager::ObjectListener_objectDestroyCallback(vantelo_mzk::Object* object)
{
    for (auto& entry : m_milestones) {
        if (entry.second.stopObject == object) entry.second.stopObject = nullptr;
        if (entry.second.milestoneObject == object) entry.second.milestoneObject = nullptr;
    }
}

void MilestonesManager::load(const Json::Value& root)
{
    // Unhooks the old signs while their entries still exist. A malformed root therefore leaves an
    // empty table, and init then makes the manager inactive.
    clear();
    m_active = true;
    if (!root.isArray() && !root.isObject()) {
        kz::log("%s: the milestones are neither a list nor an object", kWhere);
        init();
        return;
    }
    for (const Json::Value& record : root) {
        if (!record.isObject()) {
            kz::log("%s: a milestone record that is not an object, skipped", kWhere);
            continue;
        }
        MilestonesManagerContainer entry;
        entry.milestone = readMilestone(record);
        const int id = entry.milestone.getID();
        m_milestones[id] = std::move(entry);
    }
    init();
}

Milestone MilestonesManager::readMilestone(const Json::Value& record)
{
    Milestone milestone(intMember(record, "id"), intMember(record, "distance"),
                        JsonFields::floatOr(record, "multiplier", 0.0f, kWhere),
                        getEnumSuit(JsonFields::stringOr(record, "suit", std::string(), kWhere)));
    // A list that is missing adds nothing, so a group may hold coins alone.
    for (const Json::Value& group : listMember(record, "reward")) {
        Milestone::_MilestoneReward reward(intMember(group, "probability"));
        for (const Json::Value& coin : listMember(group, "coins"))
            reward.coins.emplace_back(intMember(coin, "probability"), intMember(coin, "quantity"));
        for (const Json::Value& booster : listMember(group, "boosters"))
            reward.boosters.emplace_back(intMember(booster, "probability"),
                                         getEnumMushroom(JsonFields::stringOr(booster, "type", "", kWhere)),
                                         intMember(booster, "quantity"));
        for (const Json::Value& bone : listMember(group, "bones"))
            reward.bones.emplace_back(intMember(bone, "probability"), intMember(bone, "quantity"));
        milestone.getRewards().push_back(std::move(reward));
    }
    return milestone;
}

Milestone* MilestonesManager::getById(int id)
{
    auto found = m_milestones.find(id);
    return found == m_milestones.end() ? nullptr : &found->second.milestone;
}

// A suit that exists but is not in the list gives kSuitNone, just as one left out of the record
// does.
Suit::SuitIdentifier MilestonesManager::getEnumSuit(const std::string& name)
{
    // Only these costumes can be won at a milestone.
    static const Suit::SuitIdentifier allowed[] = {
        Suit::kSuitMusketeer, Suit::kSuitKnight,   Suit::kSuitQuarterbim, Suit::kSuitPirate,
        Suit::kSuitMadhat,    Suit::kSuitMexican,  Suit::kSuitBunny,      Suit::kSuitEasterChicken,
        Suit::kSuitViking,    Suit::kSuitRhinobim, Suit::kSuitHerobim,
    };
    const Suit::SuitIdentifier identifier = Suit::getIdentifierByName(name);
    for (Suit::SuitIdentifier a : allowed)
        if (a == identifier) return identifier;
    return Suit::kSuitNone;
}

// There is no error value: a misspelt name also ends up as the third type.
Mushroom::MushroomType MilestonesManager::getEnumMushroom(const std::string& name)
{
    if (name == "booster1") return Mushroom::kMushroomType1;
    if (name == "booster2") return Mushroom::kMushroomType2;
    return Mushroom::kMushroomType3;
}
