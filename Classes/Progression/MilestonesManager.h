#pragma once
// The distance milestones of the run, read from the packed default data:
// which one is next, the stop and milestone signs placed in new bricks, and
// the listeners told when the hero reaches the stop sign and passes the
// milestone sign.

#include "Progression/Milestone.h"
#include "Progression/MilestonesManagerListener.h"
#include "objects/ObjectListener.h"
#include "world/EnvironmentManagerListener.h"

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

class MilestonesManager : public vantelo_mzk::EnvironmentManagerListener, public vantelo_mzk::ObjectListener {
public:
    static constexpr int kMilestoneDistanceToStop = 15;

    struct MilestonesManagerContainer {
        bool stopPassed = false;
        bool milestonePassed = false;
        vantelo_mzk::Object* stopObject = nullptr;
        vantelo_mzk::Object* milestoneObject = nullptr;
        Milestone milestone;
    };

    static MilestonesManager* sharedManager();
    ~MilestonesManager() override;

    // Drops the cached next entry and looks it up again; inactive when none
    // is left.
    MilestonesManagerContainer* init();
    Milestone* getNextMilestone();
    MilestonesManagerContainer* getNextMilestoneManagerContainer();
    bool isActive() const { return m_active; }

    static void addListener(MilestonesManagerListener* listener);
    // Removes every occurrence.
    static void removeListener(MilestonesManagerListener* listener);
    static const std::vector<MilestonesManagerListener*>& getListeners() { return s_listeners; }

    // The per-step check, after each fixed world step.
    void update(float dt);
    void triggerStopPass(Milestone* milestone, vantelo_mzk::Object* stopSign);
    void triggerMilestonePass(Milestone* milestone, vantelo_mzk::Object* milestoneSign);

    void EnvironmentManagerListener_postProcessingBrickCallback(vantelo_mzk::Brick* brick) override;
    void ObjectListener_objectDestroyCallback(vantelo_mzk::Object* object) override;

    // Replaces the table with the records of root (an array, or an object
    // walked member by member); a later record with the same id wins.
    void load(const Json::Value& root);
    void clear();
    // The milestone with that id, or null. Valid until the table is reloaded.
    Milestone* getById(int id);

    // Costume and booster names of the milestone records.
    static Suit::SuitIdentifier getEnumSuit(const std::string& name);
    static Mushroom::MushroomType getEnumMushroom(const std::string& name);

private:
    MilestonesManager();
    static Milestone readMilestone(const Json::Value& record);
    vantelo_mzk::Object* placeSign(vantelo_mzk::Brick* brick, const char* typeName, float width, float height, float x,
                                   float y);

    std::map<int, MilestonesManagerContainer> m_milestones;
    MilestonesManagerContainer* m_nextContainer = nullptr;
    bool m_active = true;

    static MilestonesManager* s_milestonesManager;
    static std::vector<MilestonesManagerListener*> s_listeners;
};
