// Local reminders by launch, checked as the messages the bridge's Java side
// records on the "notification" channel: the first launch, the same day
// again, by language, across a daylight-saving change, and without a
// milestone left to name.

#include "Progression/NotificationManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "Progression/MilestonesManager.h"
#include "pf/scene/Application.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Harness.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One recorded message, with the campaign or id text taken out of its userInfos. The time is in
// seconds since the epoch.
struct Sent {
    std::string message;
    long long time;
    std::string id;
};

// Turns a local date and hour of 2026 into epoch seconds. The result depends on the process time
// zone, so it is only meaningful after SetUp has set TZ.
std::time_t localTime(int month, int day, int hour)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    // A negative flag makes mktime decide whether summer time applies: 25 March is read as winter
    // time and 10 June as summer time.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class Reminders : public testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        // Unset and empty are different states for TZ, so the flag is kept beside the text and
        // TearDown can restore either one.
        hadTz = tz != nullptr;
        savedTz = tz ? tz : "";
        // A zone written out as a rule needs no zone database on the machine. Summer time runs
        // from the last Sunday of March to the last Sunday of October, so in 2026 it begins on 29
        // March.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override
    {
        environment.reset();
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its own copy of the zone, so it has to be told to read TZ again
        // after each change.
        tzset();
    }
    // Plays one start of the game from the given save text. The save, milestones, language, random
    // draw and clock are all in place before the scheduling call, which is the last step. A test
    // may call it several times, since each call starts from a new environment.
    void launch(const std::string& save, std::time_t now, const char* language = "en", long draw = 0,
                bool everyMilestoneReached = false)
    {
        // Dropped explicitly first, because assigning a new environment over the old one would
        // build the new one before destroying the old.
        environment.reset();
        pf::test::resetAll();
        environment = std::make_unique<gametest::GameEnvironment>();
        gametest::installTranslations(environment->folder(), {{"WP1_Accueil", "Welcome"},
                                                              {"WP4_Accueil", "Come back"},
                                                              {"WP1_Milestones", "%d m"},
                                                              {"WP2_Milestones", "Run %d m"},
                                                              {"WP3_Milestones", "%s"},
                                                              {"GAME_TITLE", "Bim"}});
        gametest::writeSave(environment->savePath(), save);
        BGameSaveDocument::sharedDocument()->load();
        // The table holds a single milestone, id 1 at 500 m, so that is the only distance a
        // milestone text can name.
        Json::Value table(Json::arrayValue);
        table.append(Json::Value(Json::objectValue));
        table[0]["id"] = 1;
        table[0]["distance"] = 500;
        // Marking id 1 as reached leaves no milestone to announce.
        if (everyMilestoneReached) BGameManager::sharedBManager()->setMilestonesID({1});
        MilestonesManager::sharedManager()->load(table);
        pf::Application::setLanguage(language);
        // The draw picks the milestone text: 1 gives WP2_Milestones and 2 gives WP3_Milestones in
        // the tests below.
        pf::test::Rng::scriptLrand48({draw});
        pf::test::Clock::set(now);
        // Whatever was recorded during the set-up is dropped, so sent() returns the messages of
        // the scheduling call alone.
        pf::test::BridgePeer::shared()->clear();
        NotificationManager::getInstance()->shouldScheduleNotification();
    }
    // Returns the messages in the order they were recorded, which the tests rely on when they
    // index them. The title is checked here for each message.
    std::vector<Sent> sent() const
    {
        std::vector<Sent> out;
        for (const auto& m : pf::test::BridgePeer::shared()->sent("notification", "sendLocalNotification")) {
            EXPECT_EQ(m.params["title"].asString(), "Bim");
            out.push_back({m.params["message"].asString(), std::atoll(m.params["timestamp"].asCString()),
                           m.params["userInfos"]["notificationID"].asString()});
        }
        return out;
    }
    // Reads the section back from the save file, not from memory, so a match proves that the
    // values were written. The writer puts keys in alphabetical order without spaces, which lets
    // the test compare plain text.
    std::string savedState()
    {
        std::string text;
        bool suspect = true;
        gametest::readSave(environment->savePath(), text, suspect);
        Json::Value root;
        std::istringstream in(text);
        Json::CharReaderBuilder builder;
        std::string errors;
        Json::parseFromStream(builder, in, &root, &errors);
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        return Json::writeString(writer, root["NotificationManager"]);
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    std::string savedTz;
    bool hadTz = false;
};

const char* const kCampaign = "utm_source=notification&utm_medium=wp&utm_campaign=";

TEST_F(Reminders, FirstLaunchOfANewPlayer)
{
    const std::time_t now = localTime(6, 10, 15);
    // Expected times are counted from local midnight, so the launch at 15:00 must not shift them.
    const long long midnight = localTime(6, 10, 0);
    launch(R"({"userData":{}})", now, "en", 1);
    const std::vector<Sent> all = sent();
    ASSERT_EQ(all.size(), 10u);
    const long long hour = 3600, day = 86400;
    // In order: five reminders three days apart from day 9 to day 21, four welcome messages on
    // days 1, 2, 4 and 6, and the milestone on day 10 at 18:00.
    const long long expected[] = {
        9 * day + 13 * hour, 12 * day + 13 * hour, 15 * day + 13 * hour, 18 * day + 13 * hour, 21 * day + 13 * hour,
        1 * day + 13 * hour, 2 * day + 18 * hour,  4 * day + 18 * hour,  6 * day + 13 * hour,  10 * day + 18 * hour};
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].time - midnight, expected[i]) << i;
    EXPECT_EQ(all[0].id, std::string(kCampaign) + "WP5_Accueil");
    // Later reminders of the series carry their own time in the id, which keeps the ids distinct.
    EXPECT_EQ(all[1].id, "WP5_Accueil-" + std::to_string(all[1].time));
    EXPECT_EQ(all[0].message, "") << "the reminder series carries no message";
    EXPECT_EQ(all[5].message, "Welcome");
    EXPECT_EQ(all[8].message, "Come back");
    EXPECT_EQ(all[5].id, std::string(kCampaign) + "WP1_Accueil");
    EXPECT_EQ(all[9].message, "Run 500 m");
    EXPECT_EQ(all[9].id, std::string(kCampaign) + "WP2_Milestones");
    // The stored values are the milestone's date, 20 June at 18:00, and the time of the last
    // reminder of the series, day 21.
    EXPECT_EQ(savedState(), R"({"dateNotifBorne":)" + std::to_string(localTime(6, 20, 18)) +
                                R"(,"isNewPlayer":false,"lastPelletNotification":)" + std::to_string(all[4].time) +
                                "}");

    // Same day again: four more from the stored time, the milestone left alone.
    const std::string saved = R"({"userData":{},"NotificationManager":)" + savedState() + "}";
    launch(saved, now + 60);
    const std::vector<Sent> again = sent();
    ASSERT_EQ(again.size(), 4u);
    // The stored last reminder is on day 21, so the series goes on at day 24 and its fourth
    // message falls on day 33.
    EXPECT_EQ(again[0].time - midnight, 24 * day + 13 * hour);
    EXPECT_EQ(again[3].time - midnight, 33 * day + 13 * hour);
}

TEST_F(Reminders, WelcomeHoursByLanguageAndAReturningPlayer)
{
    struct Case {
        const char* language;
        // Local hours of the first and the last welcome message, at positions 5 and 8 of the list.
        int first, last;
    };
    const Case cases[] = {{"de", 12, 11}, {"fr", 13, 13}, {"pt", 11, 12}, {"ja", 13, 13}};
    for (const Case& c : cases) {
        launch(R"({"userData":{}})", localTime(6, 10, 9), c.language);
        const std::vector<Sent> all = sent();
        ASSERT_EQ(all.size(), 10u) << c.language;
        // The remainder drops the whole days and leaves the hour. This works because no clock
        // change falls in the days after 10 June.
        EXPECT_EQ((all[5].time - localTime(6, 10, 0)) % 86400, c.first * 3600) << c.language;
        EXPECT_EQ((all[8].time - localTime(6, 10, 0)) % 86400, c.last * 3600) << c.language;
    }

    launch(R"({"userData":{},"NotificationManager":{"isNewPlayer":false,"lastPelletNotification":0,
              "dateNotifBorne":"soon"}})",
           localTime(6, 10, 9));
    // The stored date is a word instead of a number, and the milestone's reminder is still sent.
    // With a last reminder time of 0 the series has five messages and starts on day 3.
    const std::vector<Sent> all = sent();
    ASSERT_EQ(all.size(), 6u) << "five reminders and the milestone's first, no welcome";
    EXPECT_EQ(all[0].time - localTime(6, 10, 0), 3 * 86400 + 13 * 3600);
}

TEST_F(Reminders, AcrossTheSpringChangeTheTimeIsMidnightPlusFixedSeconds)
{
    // Midnight of 25 March plus 10 days and 18 h lands at 19:00 summer time,
    // while the stored date is built as a local 18:00.
    launch(R"({"userData":{},"NotificationManager":{"isNewPlayer":false,"lastPelletNotification":1,
              "dateNotifBorne":0}})",
           localTime(3, 25, 10));
    const std::vector<Sent> all = sent();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[4].time, static_cast<long long>(localTime(3, 25, 0)) + 10 * 86400 + 18 * 3600);
    // The clocks skip an hour on 29 March, so ten days of 86400 s end one hour later on the wall
    // clock than the date built from calendar fields.
    EXPECT_EQ(NotificationManager::getInstance()->getDateNotifBorne(), static_cast<unsigned int>(localTime(4, 4, 18)));
    EXPECT_EQ(all[4].time - NotificationManager::getInstance()->getDateNotifBorne(), 3600);
}

TEST_F(Reminders, NoMilestoneLeftSkipsItsReminderAndKeepsTheDate)
{
    const std::time_t now = localTime(6, 10, 9);
    const std::string save = R"({"userData":{},"NotificationManager":{"isNewPlayer":false,
        "lastPelletNotification":1,"dateNotifBorne":)" +
                             std::to_string(now - 10) + "}}";
    // The stored date is ten seconds past, so only the lack of a milestone holds the reminder
    // back.
    launch(save, now, "en", 0, true);
    EXPECT_EQ(sent().size(), 4u) << "the series only";
    EXPECT_EQ(NotificationManager::getInstance()->getDateNotifBorne(), static_cast<unsigned int>(now - 10));
}

TEST_F(Reminders, AMilestoneTextWithAnotherConversionIsSentUnformatted)
{
    launch(R"({"userData":{},"NotificationManager":{"isNewPlayer":false,"lastPelletNotification":1}})",
           localTime(6, 10, 9), "en", 2);
    const std::vector<Sent> all = sent();
    ASSERT_EQ(all.size(), 5u);
    // The distance is a number, and formatting it through %s would read it as a pointer. The text
    // must go out as it stands.
    EXPECT_EQ(all[4].message, "%s");
}

} // namespace
