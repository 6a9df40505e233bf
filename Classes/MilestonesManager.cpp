/*
 * Turns a JSON tree into a table of milestones keyed by id and answers lookups in it. load clears
 * the table and passes each record to readMilestone, which reads the nested rewards and maps
 * costume and booster names to enum values. Missing fields fall back to defaults, so an incomplete
 * record is still stored. The listener list is static and independent of the table.
 */
#include "MilestonesManager.h"

#include "JsonFields.h"
#include "KZFormat.h"
#include "pf/test/Harness.h"

#include <algorithm>

namespace {

const char* const kWhere = "MilestonesManager";
MilestonesManager* s_milestonesManager = nullptr;

int intMember(const Json::Value& object, const char* key)
{
    return JsonFields::intOr(object, key, 0, kWhere);
}

// Returns a reference, so the fallback list must be static to outlive the call. An absent list is
// read as empty in silence; a value of another type is logged first.
const Json::Value& listMember(const Json::Value& object, const char* key)
{
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& list = JsonFields::member(object, key);
    if (list.isArray()) return list;
    if (!list.isNull()) kz::log("%s: \"%s\" is not a list, read as empty", kWhere, key);
    return empty;
}

} // namespace

std::vector<MilestonesManagerListener*> MilestonesManager::s_listeners;

// The pointer is stored without ownership or a check for duplicates; a listener must be removed
// before it is destroyed.
void MilestonesManager::addListener(MilestonesManagerListener* listener)
{
    s_listeners.push_back(listener);
}

void MilestonesManager::removeListener(MilestonesManagerListener* listener)
{
    // Shifts the remaining entries, so it must not run while someone walks getListeners().
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}

MilestonesManager* MilestonesManager::sharedManager()
{
    if (!s_milestonesManager) {
        s_milestonesManager = new MilestonesManager();
        pf::SingletonRegistry::addDeleting(s_milestonesManager, pf::SingletonRegistry::kServices);
    }
    return s_milestonesManager;
}

void MilestonesManager::clear()
{
    m_milestones.clear();
}

void MilestonesManager::load(const Json::Value& root)
{
    // Clearing comes before the check, so a root of the wrong type leaves an empty table, not the
    // former one.
    clear();
    if (!root.isArray() && !root.isObject()) {
        kz::log("%s: the milestones are neither a list nor an object", kWhere);
        return;
    }
    for (const Json::Value& record : root) {
        if (!record.isObject()) {
            kz::log("%s: a milestone record that is not an object, skipped", kWhere);
            continue;
        }
        Milestone milestone = readMilestone(record);
        // The id is taken before the move empties the milestone. Records without an id all read as
        // 0, so the last of them stays.
        const int id = milestone.getID();
        m_milestones[id] = std::move(milestone);
    }
}

// Each reward group carries its own probability and three lists, each entry with a probability of
// its own. Numbers are stored as read, with no range check.
Milestone MilestonesManager::readMilestone(const Json::Value& record)
{
    Milestone milestone(intMember(record, "id"), intMember(record, "distance"),
                        JsonFields::floatOr(record, "multiplier", 0.0f, kWhere),
                        getEnumSuit(JsonFields::stringOr(record, "suit", std::string(), kWhere)));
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
    // Uses find because indexing the map would insert a blank milestone for an unknown id.
    auto found = m_milestones.find(id);
    return found == m_milestones.end() ? nullptr : &found->second;
}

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
    // A known costume outside the list ends here just like an unknown name.
    return Suit::kSuitNone;
}

Mushroom::MushroomType MilestonesManager::getEnumMushroom(const std::string& name)
{
    if (name == "booster1") return Mushroom::kMushroomType1;
    if (name == "booster2") return Mushroom::kMushroomType2;
    // Any other name, the empty one of a record without a type included, counts as the third type.
    return Mushroom::kMushroomType3;
}
