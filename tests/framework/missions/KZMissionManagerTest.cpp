#include "missions/KZMissionManager.h"

#include "missions/KZMission.h"
#include "missions/KZMissionData.h"
#include "missions/KZMissionObjective.h"
#include "missions/KZMissionReward.h"
#include "missions/KZMissionRewarder.h"
#include "missions/KZMissionSelector.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kz::KZMission;

// Progress read from a shared table of counters, as the game's objectives do.
std::map<std::string, float> g_counters;

// update copies the counter named by the objective's type into its progress. A type with no
// counter yet gets an entry of 0, because operator[] of the map inserts it.
class CounterObjective : public kz::KZMissionObjective {
public:
    using kz::KZMissionObjective::KZMissionObjective;
    void update() override
    {
        ++updates;
        setProgress(g_counters[getType()]);
    }
    // Counts the refreshes, so a test can tell an objective that was left alone from one that was
    // refreshed with an unchanged value.
    int updates = 0;
};

// A source of missions with one objective and one reward each.
class TableData : public kz::KZMissionData {
public:
    // The mission receives raw pointers to its objective and reward, while the unique_ptr vectors
    // own them. Growing those vectors moves only the owners, so the pointers already handed out
    // stay valid. Objectives are stored in the order of the add calls, not by id, and the tests
    // index them that way. Adding an id twice would replace the entry in byId only.
    KZMission* add(int id, const std::string& type, float target, int state = KZMission::MISSION_TODO)
    {
        missions.push_back(std::make_unique<KZMission>(id, state));
        objectives.push_back(std::make_unique<CounterObjective>(target, kz::KZComparatorTypeGreaterOrEqual, type));
        rewards.push_back(std::make_unique<kz::KZMissionReward>("star", 1.0f));
        missions.back()->addObjective(objectives.back().get());
        missions.back()->addReward(rewards.back().get());
        byId[id] = missions.back().get();
        return missions.back().get();
    }
    // The map is sorted by id, whatever the order of the add calls, and that is what makes the
    // fill order predictable with FirstSelector.
    std::map<int, KZMission*> getMissions() override { return byId; }
    // Keeps only the sizes of both lists, which is all the save check compares.
    void save(std::vector<KZMission*>& current, std::vector<KZMission*>& validated) override
    {
        savedCurrent = current.size();
        savedValidated = validated.size();
    }
    int getNumberOfMissionsNeeded() override { return needed; }

    // How many missions the manager should hold as current. Tests change it before a load to ask
    // for more.
    int needed = 2;
    std::size_t savedCurrent = 0, savedValidated = 0;
    std::map<int, KZMission*> byId;
    std::vector<std::unique_ptr<KZMission>> missions;
    std::vector<std::unique_ptr<CounterObjective>> objectives;
    std::vector<std::unique_ptr<kz::KZMissionReward>> rewards;
};

// Takes the first available mission.
class FirstSelector : public kz::KZMissionSelector {
public:
    // Returning null when nothing is available is how the manager learns to stop filling.
    KZMission* getNextAvailableMission(std::vector<KZMission*>&, std::vector<KZMission*>& available) override
    {
        return available.empty() ? nullptr : available.front();
    }
    // Reads the base class's own list, to show what is still on offer after a load.
    std::size_t availableCount() const { return m_available.size(); }
};

class CountingRewarder : public kz::KZMissionRewarder {
public:
    // Adds up single rewards, not calls. As each table mission has one reward, the total equals
    // the number of missions rewarded.
    void giveRewards(std::vector<kz::KZMissionReward*>& rewards) override { given += rewards.size(); }
    std::size_t given = 0;
};

class KZMissionManagerTest : public testing::Test {
protected:
    // The counters are global and would otherwise carry values from one test into the next.
    void SetUp() override { g_counters.clear(); }
    std::vector<int> currentIds()
    {
        std::vector<int> ids;
        for (KZMission* mission : manager.getCurrentMissions())
            ids.push_back(mission->getId());
        return ids;
    }
    // The three collaborators are declared before the manager because its initializer takes their
    // addresses. Members are destroyed in reverse order, so the manager also goes before what it
    // points to.
    TableData data;
    FirstSelector selector;
    CountingRewarder rewarder;
    kz::KZMissionManager manager{&data, &selector, &rewarder};
};

TEST(KZMissionObjective, CompletionFollowsTheComparisonText)
{
    // progress 3 against target 5, 5 and 7.
    struct Case {
        const char* text;
        bool below, at, above;
    };
    // The match is exact in case and spacing: "GTE" and "gte " with a trailing space are not read
    // as "gte" but give the same results as "neq". With target 5, that means true at 3, false at 5
    // and true at 7.
    const Case cases[] = {
        {"eq", false, true, false}, {"neq", true, false, true}, {"lt", true, false, false},
        {"gt", false, false, true}, {"lte", true, true, false}, {"gte", false, true, true},
        {"GTE", true, false, true}, {"", true, false, true},    {"gte ", true, false, true},
    };
    for (const Case& c : cases) {
        const kz::KZComparatorType type = kz::KZComparator::convertStringToKZComparatorType(c.text);
        CounterObjective below(5.0f, type, "k"), at(5.0f, type, "k"), above(5.0f, type, "k");
        below.setProgress(3.0f);
        at.setProgress(5.0f);
        above.setProgress(7.0f);
        EXPECT_EQ(below.isComplete(), c.below) << '"' << c.text << '"';
        EXPECT_EQ(at.isComplete(), c.at) << '"' << c.text << '"';
        EXPECT_EQ(above.isComplete(), c.above) << '"' << c.text << '"';
    }
}

TEST(KZMissionObjective, ProgressSetters)
{
    CounterObjective objective(10.0f, kz::KZComparatorTypeGreaterOrEqual, "k");
    EXPECT_EQ(objective.getProgress(), 0.0f);
    // 0 plus 4 gives 4, and the 3 offered next is lower, so it is ignored.
    objective.addProgress(4.0f);
    objective.setProgressIfBetter(3.0f);
    EXPECT_EQ(objective.getProgress(), 4.0f);
    // 6 beats 4 and is taken. 8 is not lower than 6, so the "worse" setter leaves it, while the 2
    // below does replace it.
    objective.setProgressIfBetter(6.0f);
    objective.setProgressIfWorse(8.0f);
    EXPECT_EQ(objective.getProgress(), 6.0f);
    objective.setProgressIfWorse(2.0f);
    EXPECT_EQ(objective.getProgress(), 2.0f);
    objective.reset();
    EXPECT_EQ(objective.getProgress(), 0.0f);
    EXPECT_EQ(objective.getObjective(), 10.0f);
}

TEST(KZMission, CheckResetAndRewards)
{
    KZMission empty(1, KZMission::MISSION_TODO);
    empty.check();
    EXPECT_TRUE(empty.isSuccessful()) << "no objective: done at the first check";

    CounterObjective a(2.0f, kz::KZComparatorTypeGreaterOrEqual, "a");
    CounterObjective b(2.0f, kz::KZComparatorTypeGreaterOrEqual, "b");
    KZMission mission(2, KZMission::MISSION_CURRENT);
    mission.addObjective(&a);
    mission.addObjective(nullptr);
    mission.addObjective(&b);
    // The second &a is dropped, but the null counts as an entry: a, null and b make three.
    mission.addObjective(&a);
    EXPECT_EQ(mission.getObjectives().size(), 3u) << "a pointer is listed once";

    a.setProgress(2.0f);
    mission.check();
    EXPECT_EQ(mission.getState(), KZMission::MISSION_CURRENT) << "b is not complete";
    b.setProgress(3.0f);
    mission.check();
    EXPECT_TRUE(mission.isSuccessful()) << "the null entry is skipped";

    // Resetting a mission also resets its objectives, so a goes from 2 and b from 3 back to 0.
    mission.reset();
    EXPECT_EQ(mission.getState(), KZMission::MISSION_TODO);
    EXPECT_EQ(a.getProgress(), 0.0f);
    EXPECT_EQ(b.getProgress(), 0.0f);

    kz::KZMissionReward coins("coin", 10.0f), stars("star", 2.0f), more("star", 5.0f);
    EXPECT_EQ(mission.getReward("star"), nullptr);
    mission.addReward(&coins);
    EXPECT_EQ(mission.getReward("star"), nullptr) << "only a reward of another type";
    mission.addReward(&stars);
    mission.addReward(&more);
    mission.addReward(&stars);
    EXPECT_EQ(mission.getRewards().size(), 3u);
    EXPECT_EQ(mission.getReward("star"), &stars) << "the first of its type";

    // Skipping needs no progress: both objectives are still at 0 here.
    mission.skipMission();
    EXPECT_TRUE(mission.isSuccessful());
}

TEST_F(KZMissionManagerTest, LoadKeepsCurrentMissionsAndFillsInIdOrder)
{
    // Sorted by id, the table reads 2 done, 4 current, then 5, 7 and 9 to do. Mission 4 takes one
    // of the three places, the selector fills the other two with 5 and 7, and 9 is the one left
    // available.
    data.needed = 3;
    data.add(9, "a", 1.0f);
    data.add(4, "b", 1.0f, KZMission::MISSION_CURRENT);
    data.add(2, "c", 1.0f, KZMission::MISSION_DONE);
    data.add(7, "d", 1.0f);
    data.add(5, "e", 1.0f);
    g_counters["a"] = 0;
    // Leftover progress on a mission that will not be chosen, so the reset must come from being
    // made available and not from becoming current.
    data.byId[9]->getObjectives()[0]->setProgress(0.5f);

    manager.load();
    EXPECT_EQ(currentIds(), (std::vector<int>{4, 5, 7})) << "the current one first, then the fill";
    EXPECT_EQ(selector.availableCount(), 1u);
    EXPECT_EQ(data.byId[9]->getObjectives()[0]->getProgress(), 0.0f) << "made available means reset";
    EXPECT_EQ(data.byId[2]->getState(), KZMission::MISSION_DONE) << "a done mission stays out";

    // Five are wanted but only four missions are not done, so the list ends one short.
    data.needed = 5;
    manager.load();
    EXPECT_EQ(currentIds(), (std::vector<int>{4, 5, 7, 9})) << "the fill stops when the selector has none";
}

TEST_F(KZMissionManagerTest, ObjectivesRefreshUntilComplete)
{
    data.add(1, "coins", 3.0f);
    data.add(2, "jumps", 2.0f);
    manager.load();
    auto* coins = data.objectives[0].get();
    auto* jumps = data.objectives[1].get();

    g_counters["coins"] = 2;
    g_counters["jumps"] = 5;
    manager.updateObjectives("coins");
    EXPECT_EQ(coins->getProgress(), 2.0f);
    EXPECT_EQ(jumps->getProgress(), 0.0f) << "another type is not refreshed";
    manager.updateObjectives("nothing");
    EXPECT_EQ(coins->updates + jumps->updates, 1);

    // jumps reaches 5 against a target of 2 and is complete. The counter then drops to 0, which
    // must not undo it.
    manager.updateAllObjectives();
    EXPECT_EQ(jumps->getProgress(), 5.0f);
    g_counters["jumps"] = 0;
    manager.updateAllObjectives();
    EXPECT_EQ(jumps->getProgress(), 5.0f) << "a complete objective keeps the value that completed it";

    EXPECT_FALSE(manager.hasSuccessfulMissions());
    manager.checkMissions();
    EXPECT_TRUE(manager.hasSuccessfulMissions());
    // coins stands at 2 of 3, so the check leaves mission 1 unfinished while mission 2 succeeds.
    EXPECT_FALSE(data.byId[1]->isSuccessful());
}

TEST_F(KZMissionManagerTest, ValidateRewardsAndReplaces)
{
    data.add(1, "a", 1.0f);
    data.add(2, "b", 1.0f);
    data.add(3, "c", 1.0f);
    manager.load();
    ASSERT_EQ(currentIds(), (std::vector<int>{1, 2}));

    // Validating an unfinished mission must change nothing: no reward is given and the current
    // list stays as it was.
    EXPECT_EQ(manager.validate(data.byId[2]), nullptr) << "not done";
    EXPECT_EQ(rewarder.given, 0u);
    EXPECT_EQ(currentIds(), (std::vector<int>{1, 2}));

    // Mission 1 is made successful directly, so the counters play no part in this test.
    data.byId[1]->skipMission();
    EXPECT_EQ(manager.validate(data.byId[1]), data.byId[3]);
    EXPECT_EQ(rewarder.given, 1u);
    EXPECT_EQ(currentIds(), (std::vector<int>{2, 3})) << "the replacement goes last";
    EXPECT_EQ(data.byId[3]->getState(), KZMission::MISSION_CURRENT);

    data.byId[2]->skipMission();
    EXPECT_EQ(manager.validate(data.byId[2]), nullptr) << "nothing left to offer";
    EXPECT_EQ(currentIds(), (std::vector<int>{3}));

    // Mission 3 is still current, and 1 and 2 have been validated, hence one and two.
    manager.save();
    EXPECT_EQ(data.savedCurrent, 1u);
    EXPECT_EQ(data.savedValidated, 2u);

    manager.load();
    EXPECT_EQ(currentIds(), (std::vector<int>{3})) << "validated missions are never offered again";
}

} // namespace
