// The daily challenge with a real save document: the draw by streak day, the
// end at the next local midnight under two time zones, progress, completion,
// the reward paid once, and the saved state read back kind-checked.

#include "Progression/DailyChallengeManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"
#include "pf/test/Frame.h"
#include "pf/test/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// POSIX rules written out in full, so the tests need no zone database. The first changes on the
// last Sundays of March and October, the second on the second Sunday of March and the first of
// November; a date between the two spring changes tells the zones apart.
const char* const kCET = "CET-1CEST,M3.5.0,M10.5.0/3";
const char* const kNewYork = "EST5EDT,M3.2.0,M11.1.0";

// Builds one catalogue record that is the same for all six day columns, so a test's result does
// not hang on the streak day. In the results checked below the number after the dash is what comes
// out: "100-50" pays 50 coins, "100-2" pays 2 bones, and a goal of "100-3" asks for 3.
Json::Value row(int id, const char* type, int weight, const char* goal = "100-3")
{
    Json::Value r(Json::objectValue);
    r["id"] = id;
    r["active"] = 1;
    r["type"] = type;
    for (const char* day : {"day1", "day2", "day3", "day4", "day5", "day5+"}) {
        const std::string d(day);
        r[d] = weight;
        r[d + "_c1"] = "100-50";
        r[d + "_c2"] = "100-2";
        r[d + "_puzzle"] = "100-0";
        r[d + "_goalvalue"] = goal;
    }
    return r;
}

// Reads the fields in whatever zone is set at the call, so zone() has to run first. The struct
// counts years from 1900 and months from 0: June 2026 goes in as 126 and 5.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Negative lets mktime work out from the zone rule whether summer time holds; a fixed 0 would
    // put the June times an hour off.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Each test runs against a fresh game with a save file of its own, in the Central European zone
// unless it picks another. The usual order is start(), the clock, withTable(), then collect() or
// secondPasses(); the manager is fetched only after the save is loaded.
class DailyChallenge : public testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string before zone() changes the variable, since the pointer from getenv
        // may not survive setenv. The flag keeps an unset variable apart from an empty one, which
        // the string alone cannot do.
        const char* tz = std::getenv("TZ");
        savedTz = tz ? tz : "";
        hadTz = tz != nullptr;
        zone(kCET);
        start(R"({"userData":{}})");
    }
    void TearDown() override
    {
        // The spy captures this fixture, so it goes before the fixture does.
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        environment.reset();
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        // Makes the C library take up the restored zone; without it later tests in the process
        // could keep the one set here.
        tzset();
    }
    static void zone(const char* rule)
    {
        setenv("TZ", rule, 1);
        tzset();
    }
    // Puts the game on the given save text, and can be called again within a test to restart it.
    // The save must be written before the document loads it. Pointers taken from the game before a
    // restart have to be fetched again, and the list of posted names is not emptied here.
    void start(const std::string& save, int level = 2)
    {
        // False on the first call, from SetUp; on later ones the old environment is torn down
        // before a new one is made.
        if (environment) {
            environment.reset();
            pf::test::resetAll();
        }
        environment = std::make_unique<gametest::GameEnvironment>();
        gametest::writeSave(environment->savePath(), save);
        BGameSaveDocument::sharedDocument()->load();
        game = BGameManager::sharedBManager();
        game->setLevel(level);
        // Keeps the manager's own announcements, cut to the bare name: the prefix is 23 characters
        // long. The increment is left out because collect() posts it.
        pf::NotificationCenter::shared()->setPostSpy([this](const std::string& name, pf::Ref*) {
            if (name.rfind("DailyChallengeManager::", 0) == 0 &&
                name != DailyChallengeManager::kDailyChallengeIncrementNotification)
                posted.push_back(name.substr(23));
        });
    }
    // Hands the rows to the save document in the order given, then has the manager update from
    // them. The table must be in place before the update, which draws from it.
    DailyChallengeManager* withTable(const std::vector<Json::Value>& rows)
    {
        Json::Value table(Json::arrayValue);
        for (const Json::Value& r : rows)
            table.append(r);
        BGameSaveDocument::sharedDocument()->setDailyChallenges(table);
        DailyChallengeManager* manager = DailyChallengeManager::sharedDailyChallengeManager();
        manager->updateData();
        return manager;
    }
    // Reports one collected thing of that kind by notification, with the kind boxed as an Integer.
    // It counts only when the kind equals the type of the running challenge.
    void collect(int kind)
    {
        pf::NotificationCenter::shared()->postNotification(DailyChallengeManager::kDailyChallengeIncrementNotification,
                                                           pf::Integer::create(kind));
    }
    // One second of wall clock and of frames.
    void secondPasses()
    {
        // The clock moves first, so that the frame already sees the new second; a frame alone
        // would leave the wall clock where it was.
        pf::test::Clock::advance(1.0);
        pf::test::step(1.0f);
    }
    // Looks at the document held by the game, not at the file; the round-trip test reads the file.
    const Json::Value& savedState()
    {
        return BGameSaveDocument::sharedDocument()->getDocument()["userData"]["DailyChallengeData"];
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameManager* game = nullptr;
    // Names without their prefix, in the order posted; tests clear it before the part they check.
    std::vector<std::string> posted;
    std::string savedTz;
    bool hadTz = false;
};

TEST_F(DailyChallenge, EndsAtTheNextLocalMidnightInEitherZone)
{
    // A local time in 2026 and the seconds expected from it to the next midnight in that zone.
    struct Case {
        const char* zone;
        int month, day, hour, minute, second;
        double seconds;
    };
    // The last day of December also makes the end roll over month and year. On 29 March the two
    // zones part: 81000 seconds in Europe, where 02:00 becomes 03:00 that night, and 84600 in New
    // York, which changed three weeks before.
    const Case cases[] = {
        {kCET, 6, 10, 23, 59, 30, 30.0},
        {kNewYork, 6, 10, 23, 59, 30, 30.0},
        {kCET, 6, 10, 0, 0, 1, 86399.0},
        {kCET, 12, 31, 12, 0, 0, 43200.0},
        // The spring change: the day after 00:30 on the last Sunday of March
        // is an hour short in Europe, a whole day in New York.
        {kCET, 3, 29, 0, 30, 0, 23 * 3600.0 - 1800.0},
        {kNewYork, 3, 29, 0, 30, 0, 24 * 3600.0 - 1800.0},
    };
    for (const Case& c : cases) {
        // The order matters: the zone before localTime() reads it, a restart so that the last
        // round's challenge is gone, and the clock before the draw that fixes the end.
        zone(c.zone);
        start(R"({"userData":{}})");
        const std::time_t now = localTime(2026, c.month, c.day, c.hour, c.minute, c.second);
        pf::test::Clock::set(now);
        DailyChallengeManager* manager = withTable({row(2, "car", 10)});
        ASSERT_EQ(manager->getType(), 2) << c.zone;
        EXPECT_DOUBLE_EQ(std::difftime(manager->getEndDate(), now), c.seconds) << c.zone << " " << c.day;
        EXPECT_DOUBLE_EQ(manager->getTimeLeftInSeconds(), c.seconds) << c.zone;
    }
}

TEST_F(DailyChallenge, TimerEndsTheChallengeAndDrawsANewOne)
{
    pf::test::Clock::set(localTime(2026, 6, 10, 23, 59, 57));
    DailyChallengeManager* manager = withTable({row(2, "car", 10, "100-1")});
    collect(2);
    ASSERT_TRUE(manager->isCompleted());
    EXPECT_EQ(manager->getDayCumulated(), 1);
    // Read after completion, so the 50 coins found later can only come from the end of the
    // challenge.
    const int coins = game->getCoinCount();
    posted.clear();
    // Three seconds from 23:59:57 reach midnight exactly.
    for (int i = 0; i < 3; ++i)
        secondPasses();
    EXPECT_EQ(posted, std::vector<std::string>{"kDailyChallengeHasBeenUpdatedNotification"});
    EXPECT_EQ(manager->getDayCumulated(), 2) << "completed when it ended: the streak grows";
    EXPECT_FALSE(manager->isCompleted());
    EXPECT_EQ(game->getCoinCount(), coins + 50) << "the unpaid reward is paid first";
    EXPECT_DOUBLE_EQ(manager->getTimeLeftInSeconds(), 86400.0);

    // Not completed at its end: back to day 1.
    pf::test::Clock::advance(86399.0);
    // The jump above runs no frame, so the manager has noticed nothing yet. This second makes it
    // 86400 in all, the next midnight, with the new goal not met.
    secondPasses();
    EXPECT_EQ(manager->getDayCumulated(), 1);
}

TEST_F(DailyChallenge, ProgressCountsItsKindUpToTheGoalAndPaysOnce)
{
    DailyChallengeManager* manager = withTable({row(0, "standard", 10), row(3, "plane", 0)});
    ASSERT_EQ(manager->getType(), 0) << "a weight of 0 is never drawn";
    ASSERT_EQ(manager->getGoalValue(), 3);
    collect(3);
    collect(-1);
    EXPECT_EQ(manager->getCurrentValue(), 0) << "another kind does not count";
    posted.clear();
    // Five for a goal of three: the two extra may neither raise the value nor announce completion
    // again.
    for (int i = 0; i < 5; ++i)
        collect(0);
    EXPECT_EQ(manager->getCurrentValue(), 3);
    EXPECT_TRUE(manager->isCompleted());
    EXPECT_EQ(posted, std::vector<std::string>{"kDailyChallengeHasBeenCompletedNotification"});
    EXPECT_EQ(manager->getValueByDaySucc(1), 3);
    EXPECT_TRUE(savedState()["completed"].asBool());

    const int coins = game->getCoinCount();
    const int bones = game->getBoneCount();
    // The second call must find the reward already paid and add nothing.
    manager->rewardPlayer();
    manager->rewardPlayer();
    EXPECT_EQ(game->getCoinCount(), coins + 50);
    EXPECT_EQ(game->getBoneCount(), bones + 2);
    EXPECT_TRUE(manager->hasBeenRewarded());
    EXPECT_TRUE(savedState()["hasBeenRewarded"].asBool());
}

TEST_F(DailyChallenge, KindDrawnByRunningWeightsInTableOrder)
{
    // The car's later record replaces the first and goes last: running sums
    // 30, 30, 100 over standard, submarine, car.
    struct Case {
        long draw;
        int type;
    };
    // Each edge of the running sums: 29 is still under 30, while 30 passes both standard and the
    // empty submarine span and falls to the car. 100 is the whole sum and comes round to 0.
    const Case cases[] = {{0, 0}, {29, 0}, {30, 2}, {99, 2}, {100, 0}};
    for (const Case& c : cases) {
        // A restart for each draw, since a challenge already running would be kept. The number is
        // scripted after it, right before the draw that uses it.
        start(R"({"userData":{}})");
        pf::test::Rng::scriptLrand48({c.draw});
        DailyChallengeManager* manager =
            withTable({row(2, "car", 5), row(0, "standard", 30), row(1, "submarine", 0), row(2, "car", 70)});
        EXPECT_EQ(manager->getType(), c.type) << c.draw;
    }
}

TEST_F(DailyChallenge, NoChallengeBelowLevelTwoOrWithoutWeights)
{
    start(R"({"userData":{}})", 1);
    DailyChallengeManager* manager = withTable({row(2, "car", 10)});
    EXPECT_FALSE(manager->hasDailyChallenge());
    EXPECT_EQ(savedState()["type"].asInt(), -1);
    EXPECT_FALSE(manager->checkShowPopup());

    start(R"({"userData":{}})");
    // The level is now high enough, but the weights add up to 0 and leave nothing to draw from.
    // The streak still starts at 1.
    manager = withTable({row(2, "car", 0)});
    EXPECT_FALSE(manager->hasDailyChallenge());
    EXPECT_EQ(manager->getDayCumulated(), 1);

    // A catalogue that is not a list changes nothing.
    BGameSaveDocument::sharedDocument()->setDailyChallenges(Json::Value("none"));
    posted.clear();
    manager->updateData();
    EXPECT_TRUE(posted.empty());
}

TEST_F(DailyChallenge, PopupOncePerChallenge)
{
    DailyChallengeManager* manager = withTable({row(2, "car", 10)});
    // Asking is what uses the popup up: the first call answers yes and marks the challenge as seen
    // in the save, so the second answers no with nothing done in between.
    EXPECT_TRUE(manager->checkShowPopup());
    EXPECT_FALSE(manager->checkShowPopup());
    EXPECT_TRUE(BGameSaveDocument::sharedDocument()->getHasSeenDailyChallenge());
}

TEST_F(DailyChallenge, SavedStateReadKindCheckedAndMissingRecordNamedByNumber)
{
    pf::test::Clock::set(localTime(2026, 6, 10, 12, 0, 0));
    const std::time_t end = localTime(2026, 6, 11, 0, 0, 0);
    // Good and wrong kinds side by side, with the end date spliced in as a number. No update is
    // called afterwards, so the getters show what loading alone gives.
    start(R"({"userData":{"DailyChallengeData":{"completed":"yes","hasBeenRewarded":false,"type":3,
              "currentValue":2,"goalValue":"5","dayCumulated":4,"rewardC1":70,"rewardC2":3,"rewardPuzzle":1,
              "endDate":)" +
          std::to_string(end) + R"(,"goalofAllDay":{"Day1":2,"Day3":"x","Day5":9}}}})");
    DailyChallengeManager* manager = DailyChallengeManager::sharedDailyChallengeManager();
    EXPECT_FALSE(manager->isCompleted()) << "a text is not a bool";
    EXPECT_EQ(manager->getType(), 3);
    EXPECT_EQ(manager->getCurrentValue(), 2);
    EXPECT_EQ(manager->getGoalValue(), 0) << "a text is not a number";
    EXPECT_EQ(manager->getDayCumulated(), 4);
    EXPECT_EQ(manager->getRewardC1(4), 70);
    EXPECT_EQ(manager->getRewardC1(3), 0) << "another day draws, but the table is empty";
    EXPECT_EQ(manager->getValueByDaySucc(1), 2);
    EXPECT_EQ(manager->getValueByDaySucc(3), 0);
    // Day 7 answers with the value of Day5: the days past the fifth share its entry.
    EXPECT_EQ(manager->getValueByDaySucc(7), 9);
    EXPECT_EQ(manager->getEndDate(), end);
    EXPECT_EQ(manager->getTimeLeftInSeconds(), 0.0) << "not saved; set by the update";
    EXPECT_EQ(manager->getTypeText(), "3") << "no record for the kind: its number";

    // A bad end date reads as 0 and leaves the type beside it intact.
    start(R"({"userData":{"DailyChallengeData":{"type":1,"endDate":"tomorrow"}}})");
    EXPECT_EQ(DailyChallengeManager::sharedDailyChallengeManager()->getEndDate(), 0);
    EXPECT_EQ(DailyChallengeManager::sharedDailyChallengeManager()->getType(), 1);
}

TEST_F(DailyChallenge, CompletedStateRoundTripsThroughTheFileBesideADamagedSection)
{
    pf::test::Clock::set(localTime(2026, 6, 10, 9, 0, 0));
    DailyChallengeManager* manager = withTable({row(1, "submarine", 10, "100-2")});
    collect(1);
    collect(1);
    ASSERT_TRUE(manager->isCompleted());
    const std::time_t end = manager->getEndDate();

    std::string text;
    // Starts as true, so that the read itself has to clear it.
    bool suspect = true;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
    EXPECT_FALSE(suspect);
    // The mission counters damaged in the same file: the challenge still loads.
    const std::size_t userData = text.find("\"userData\":{");
    ASSERT_NE(userData, std::string::npos);
    // The search text is 12 characters long, so this lands just inside the brace. The comma at the
    // end is valid because other members follow.
    text.insert(userData + 12, "\"missionsSave\":7,");
    start(text);
    // No withTable() after this restart: the goal, reward and end can only come from the file.
    manager = DailyChallengeManager::sharedDailyChallengeManager();
    EXPECT_TRUE(manager->isCompleted());
    EXPECT_FALSE(manager->hasBeenRewarded());
    EXPECT_EQ(manager->getType(), 1);
    EXPECT_EQ(manager->getCurrentValue(), 2);
    EXPECT_EQ(manager->getGoalValue(), 2);
    EXPECT_EQ(manager->getRewardC1(1), 50);
    EXPECT_EQ(manager->getValueByDaySucc(1), 2);
    EXPECT_EQ(manager->getEndDate(), end);
}

TEST_F(DailyChallenge, ProgressIsSavedOnlyAtTheNextSave)
{
    DailyChallengeManager* manager = withTable({row(1, "submarine", 10, "100-4")});
    collect(1);
    EXPECT_EQ(manager->getCurrentValue(), 1);
    // One of four collected is short of the goal, so the document still holds the 0 written at the
    // draw, while the end date is already there. Completion, by contrast, is written at once.
    EXPECT_EQ(savedState()["currentValue"].asInt(), 0);
    EXPECT_EQ(savedState()["endDate"].asUInt64(), static_cast<Json::UInt64>(manager->getEndDate()));
}

} // namespace
