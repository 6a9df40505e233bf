#pragma once
// The table of distance milestones, read from the packed default data. For
// now it holds the table and answers lookups; the run's signs, passes and
// listeners come with the progression.

#include "Milestone.h"
#include "MilestonesManagerListener.h"

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

class MilestonesManager {
public:
    static MilestonesManager* sharedManager();

    // Replaces the table with the records of root (an array, or an object
    // walked member by member); a later record with the same id wins.
    void load(const Json::Value& root);
    void clear();
    // The milestone with that id, or null. Valid until the table is reloaded.
    Milestone* getById(int id);

    // Listeners of the run's milestone signs; removing takes every occurrence.
    static void addListener(MilestonesManagerListener* listener);
    static void removeListener(MilestonesManagerListener* listener);
    static const std::vector<MilestonesManagerListener*>& getListeners() { return s_listeners; }
    // The run's milestone signs start from the passed milestones; none are
    // placed yet.
    void init() {}
    void update(float /*dt*/) {}

    // Costume and booster names of the milestone records.
    static Suit::SuitIdentifier getEnumSuit(const std::string& name);
    static Mushroom::MushroomType getEnumMushroom(const std::string& name);

private:
    MilestonesManager() = default;
    static Milestone readMilestone(const Json::Value& record);

    std::map<int, Milestone> m_milestones;
    static std::vector<MilestonesManagerListener*> s_listeners;
};
