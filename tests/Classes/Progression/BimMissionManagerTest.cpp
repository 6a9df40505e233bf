// The game's missions with a real save document: counters under
// "missionsSave", the selector's saved slots, completion, skipping and the
// counter feeder's notifications.

#include "Progression/BimMissionManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/BimMission.h"
#include "Progression/BimMissionNotificationListener.h"
#include "Progression/BimMissionObjective.h"
#include "Social/FacebookManager.h"
#include "Classes/GameTestSupport.h"
#include "Scenes/EventScene/EventScene.h"
#include "core/GameManager.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/system/Clock.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "support/RunningScene.h"
#include "pf/test/Harness.h"
#include "world/EnvironmentTransitionStart.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using vantelo_mzk::GameManager;

// Missions 1 and 4 share MISSION_DISTANCE while the others each have a type of their own. The
// selection tests depend on this: as long as 1 is current, the search passes over 4.
const char* const kTable = "id;description;stars;type;comparison;target;level\n"
                           "1;Run 200 m;1;MISSION_DISTANCE;gte;200;1\n"
                           "2;Collect 3 coins in one game;2;MISSION_COLLECTCOINS_ONEGAME;gte;3;1\n"
                           "3;Jump twice;1;MISSION_JUMP_ONEGAME;gte;2;1\n"
                           "4;Run 800 m;2;MISSION_DISTANCE;gte;800;1\n"
                           "5;Play 2 games;1;MISSION_GAMES;gte;2;1\n"
                           "6;Drive the plane;1;MISSION_DURATION_PLANE;gte;5;1\n";

// Each test begins with empty user data and may call start again with another save or table. The
// environment owns the folder holding both files, so it must outlive every read of them.
class Missions : public testing::Test {
protected:
    void SetUp() override { start(R"({"userData":{}})"); }
    void TearDown() override
    {
        // The spy captures this fixture, so it is removed before the fixture is destroyed; a later
        // post would otherwise write into a dead vector.
        pf::NotificationCenter::shared()->setPostSpy(nullptr);
        environment.reset();
    }

    // A fresh environment with this save and the table above.
    void start(const std::string& save, const char* table = kTable)
    {
        // On a restart the old environment goes first and the shared state is reset before a new
        // one is made. Managers and missions fetched earlier must be fetched again afterwards.
        if (environment) {
            environment.reset();
            pf::test::resetAll();
        }
        environment = std::make_unique<gametest::GameEnvironment>();
        // The save and the table are written before the document is loaded and before a test asks
        // for the mission manager, since both are read from these files.
        gametest::writeSave(environment->savePath(), save);
        std::ofstream(environment->folder().file("missions.csv")) << table;
        std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
        // The test folder goes in front of the other search paths so that its missions.csv is the
        // one found.
        paths.insert(paths.begin(), environment->folder().slashPath());
        pf::FileUtils::shared()->setSearchPaths(paths);
        BGameSaveDocument::sharedDocument()->load();
        game = BGameManager::sharedBManager();
        // Records the names in posting order. A restart does not empty the list, so tests that
        // compare exact sequences clear it themselves.
        pf::NotificationCenter::shared()->setPostSpy(
            [this](const std::string& name, pf::Ref*) { posted.push_back(name); });
    }
    // The order matters: load picks the current missions, updateAllObjectives carries the counters
    // into their objectives, and checkMissions then marks those that reached their target.
    // Checking first would judge old progress.
    BimMissionManager* loaded()
    {
        BimMissionManager* manager = BimMissionManager::getInstance();
        manager->load();
        manager->updateAllObjectives();
        manager->checkMissions();
        return manager;
    }
    std::vector<int> currentIds()
    {
        std::vector<int> ids;
        for (kz::KZMission* mission : BimMissionManager::getInstance()->getCurrentMissions())
            ids.push_back(mission->getId());
        return ids;
    }
    // The three slots as the game manager keeps them. Their order can differ from that of
    // currentIds, as it does after a skip.
    std::vector<int> slots() { return {game->getMissionOne(), game->getMissionTwo(), game->getMissionThree()}; }
    // Gives null when the id is not among the current missions, so a test that relies on the
    // selection asserts the pointer before using it.
    BimMission* current(int id)
    {
        for (kz::KZMission* mission : BimMissionManager::getInstance()->getCurrentMissions())
            if (mission->getId() == id) return static_cast<BimMission*>(mission);
        return nullptr;
    }
    void postInt(const char* name, int value)
    {
        pf::NotificationCenter::shared()->postNotification(name, pf::Integer::create(value));
    }
    // Parses the file on disk and not the document in memory, so a value shows up here only after
    // something has really saved it.
    Json::Value savedUserData()
    {
        std::string text;
        bool suspect = true;
        EXPECT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
        Json::Value root;
        std::istringstream in(text);
        Json::CharReaderBuilder builder;
        std::string errors;
        EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
        return root["userData"];
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameManager* game = nullptr;
    std::vector<std::string> posted;
};

TEST_F(Missions, FirstLoadFillsSlotsInIdOrderAvoidingSharedTypes)
{
    // With an empty save, missions 1, 2 and 3 have three different types, so the search takes them
    // in turn without skipping any.
    loaded();
    EXPECT_EQ(currentIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(slots(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(game->getasInitMission());
    const Json::Value& stored = BGameSaveDocument::sharedDocument()->getDocument()["userData"]["currentMissionToDo"];
    EXPECT_EQ(stored["MissionTwo"].asInt(), 2);
}

TEST_F(Missions, SavedSlotsAreRestoredAndAMissingOneRefilled)
{
    // Slot one holds a valid id, slot two is empty and slot three names an id that the table
    // lacks. The 5 stays, and the other two slots take the lowest free ids, 1 and then 2.
    game->setMissionOne(5);
    game->setMissionTwo(0);
    game->setMissionThree(99);
    loaded();
    EXPECT_EQ(currentIds(), (std::vector<int>{5, 1, 2}));
    EXPECT_EQ(slots(), (std::vector<int>{5, 1, 2}));
}

TEST_F(Missions, SecondSlotSearchMayTakeTheThirdSlotsMission)
{
    // Slot three's mission 1 is the first the search finds for slot two.
    game->setMissionOne(5);
    game->setMissionTwo(0);
    game->setMissionThree(1);
    loaded();
    // Slot three then finds its own mission already current and is filled again, with 2, so no
    // mission appears twice.
    EXPECT_EQ(currentIds(), (std::vector<int>{5, 1, 2}));
    EXPECT_EQ(slots(), (std::vector<int>{5, 1, 2}));
}

TEST_F(Missions, CompletedOrSharingTypeLeavesTheLastAvailable)
{
    game->setasInitMission(false);
    // Only 1 and 4 remain uncompleted, and they share a type, so completed missions have to serve
    // again for all three slots to be filled. Once 6 is current, the last one available for slot
    // three is 5.
    for (int id : {2, 3, 5, 6})
        game->addCompletedMission(id);
    loaded();
    // 1 first; then 4 shares its type and the rest are completed: the last available, 6.
    EXPECT_EQ(currentIds(), (std::vector<int>{1, 6, 5}));
}

TEST_F(Missions, FirstRewardsComeFromTheTable)
{
    float stars = 0.0f;
    // The answer comes from the stars field of the table row, before load has been called. An id
    // without a row returns false.
    ASSERT_TRUE(BimMissionManager::getInstance()->getFirstRewardValue(2, stars));
    EXPECT_EQ(stars, 2.0f);
    EXPECT_FALSE(BimMissionManager::getInstance()->getFirstRewardValue(99, stars));
}

TEST_F(Missions, CountersOnlyForCurrentTypesAndKindChecked)
{
    // One counter has a value of the wrong kind and the other belongs to a type that no current
    // mission has; the current ones are 1, 2 and 3.
    start(R"({"userData":{"missionsSave":{"MISSION_DISTANCE":"far","MISSION_GAMES":4}}})");
    BimMissionManager* manager = loaded();
    EXPECT_EQ(manager->getIntValue("MISSION_DISTANCE"), 0) << "not an integer reads as absent";
    // The unusable text counts as 0, so the sum is 0 + 30, and the text is replaced by an integer.
    manager->addIntValue("MISSION_DISTANCE", 30);
    EXPECT_EQ(manager->getIntValue("MISSION_DISTANCE"), 30);
    manager->addIntValue("MISSION_GAMES", 1);
    EXPECT_EQ(manager->getIntValue("MISSION_GAMES"), 4) << "no current mission of that type";
    // Setting is held to the same condition as adding: without a current mission of the type the 9
    // is dropped and the stored 4 stays.
    manager->saveIntValue("MISSION_GAMES", 9);
    EXPECT_EQ(manager->getIntValue("MISSION_GAMES"), 4);
    // A removed counter reads as the integer 0, and removing one that was absent creates no entry.
    // Unlike adding and setting, removal works without a current mission of the type.
    manager->removeValue("MISSION_GAMES");
    EXPECT_EQ(manager->getValue("MISSION_GAMES"), Json::Value(0));
    manager->removeValue("MISSION_NONE");
    EXPECT_FALSE(manager->getCounters().isMember("MISSION_NONE"));

    manager->save();
    EXPECT_EQ(savedUserData()["missionsSave"]["MISSION_DISTANCE"].asInt(), 30);

    // An array where an object is expected gives an empty set of counters, so lookups by key still
    // work.
    start(R"({"userData":{"missionsSave":[1,2]}})");
    EXPECT_TRUE(BimMissionManager::getInstance()->getCounters().isObject());
    EXPECT_EQ(BimMissionManager::getInstance()->getCounters().size(), 0u);
}

TEST_F(Missions, CompletedMissionRecordedOnceAndItsCounterRestarts)
{
    BimMissionManager* manager = loaded();
    // 250 passes the target of 200, but the mission only succeeds after the two calls below: one
    // copies the counter into the objective, the other compares it.
    manager->saveIntValue("MISSION_DISTANCE", 250);
    manager->updateAllObjectives();
    manager->checkMissions();
    BimMission* run = current(1);
    ASSERT_TRUE(run && run->isSuccessful());
    manager->addCompletedMission(run);
    // The counter goes back to 0 on completion, so the next mission of the same type starts from
    // nothing and not from 250 metres.
    EXPECT_EQ(manager->getIntValue("MISSION_DISTANCE"), 0);
    EXPECT_TRUE(manager->missionIsCompleted(1));
    EXPECT_EQ(game->getCompletedMissions(), std::vector<std::string>{"1"});
    // A second call for the same mission leaves the list at one entry.
    manager->addCompletedMission(run);
    EXPECT_EQ(game->getCompletedMissions().size(), 1u);
    EXPECT_EQ(manager->validate(current(2)), nullptr) << "not done";
    // Missions 2 and 3 are still current and 1 is completed, so 4 is the lowest id left to choose.
    kz::KZMission* replacement = manager->validate(run);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->getId(), 4) << "1 left the current list, so its type is free again";
}

TEST_F(Missions, SkippingEmptiesItsSlotForTheReplacement)
{
    BimMissionManager* manager = loaded();
    // A scene is running first because the skip leads to a change of scene, which is read below
    // through getNextScene.
    bimtest::runScene();
    game->setLevelProgression(5);
    manager->skipMission(current(2));
    EXPECT_LE(game->getLevelProgression(), 4) << "5 taken off once past four";
    auto* levelUp = dynamic_cast<EventScene*>(pf::Director::shared()->getNextScene());
    ASSERT_NE(levelUp, nullptr) << "the level-up event comes next";
    EXPECT_EQ(levelUp->getEventType(), 0);
    EXPECT_EQ(levelUp->getEventFrom(), 2);
    // Mission 4 shares its type with the current mission 1, so the replacement is 5. The list of
    // current missions closes the gap and appends it, giving 1, 3, 5, whereas the slots keep their
    // places.
    EXPECT_EQ(currentIds(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(slots(), (std::vector<int>{1, 5, 3})) << "the replacement takes the emptied slot";
    EXPECT_TRUE(manager->missionIsCompleted(2));
    EXPECT_NE(std::find(posted.begin(), posted.end(), "BGameManager::kRefreshGameScreensNotification"), posted.end());
    // The test never calls save, so finding 5 in the file shows that skipping writes the document
    // itself.
    EXPECT_EQ(savedUserData()["currentMissionToDo"]["MissionTwo"].asInt(), 5);
}

TEST_F(Missions, FeederRowsCountOnlyForCurrentTypes)
{
    BimMissionManager* manager = loaded();
    manager->reset();
    GameManager* engine = GameManager::sharedManager();
    engine->setFtuIsCompleted(true);
    struct Row {
        const char* notification;
        int payload;
        const char* key;
        int expected;
    };
    // The rows run in order on the same counters, so each expected value includes the rows before
    // it: the second coin gives 2. Jump payload 2 adds one and payload 5 adds nothing, which
    // leaves 1. The slide and magnet rows stay at 0 because no current mission has their type.
    const Row rows[] = {
        {GameManager::kDistanceUpdatedNotification, 120, "MISSION_DISTANCE", 120},
        {GameManager::kGetCoinNotification, 1, "MISSION_COLLECTCOINS_ONEGAME", 1},
        {GameManager::kGetCoinNotification, 1, "MISSION_COLLECTCOINS_ONEGAME", 2},
        {GameManager::kFtuActionNotification, 2, "MISSION_JUMP_ONEGAME", 1},
        {GameManager::kFtuActionNotification, 5, "MISSION_JUMP_ONEGAME", 1},
        {GameManager::kFtuActionNotification, 3, "MISSION_SLIDE_ONEGAME", 0},
        {GameManager::kGetMagnetNotification, 0, "MISSION_GET_MAGNET", 0},
    };
    for (const Row& row : rows) {
        postInt(row.notification, row.payload);
        EXPECT_EQ(manager->getIntValue(row.key), row.expected) << row.notification << " " << row.payload;
    }
    // The counter must be absent and not merely 0, since a read alone cannot tell the two apart.
    EXPECT_FALSE(manager->getCounters().isMember("MISSION_SLIDE_ONEGAME"));
}

// Each observed notification with a current mission of its counter's type.
struct FeederRow {
    const char* notification;
    int payload;
    // Serves both as the type of the only mission in the table and as the name of the counter it
    // follows.
    const char* key;
    // The counter after the notification has been posted twice, not once.
    int expected;
};

// SetUp has already started an environment when the test body runs, so both calls to start in it
// are restarts.
class FeederRows : public Missions, public testing::WithParamInterface<FeederRow> {};

TEST_P(FeederRows, CountsItsCounterOnlyWhileAMissionTracksIt)
{
    const FeederRow& row = GetParam();
    // The target of 999 lies above every expected value, so the mission is never completed and its
    // counter never restarts. The joined table text is a temporary that lives until start returns,
    // by which time it is in the file.
    start(R"({"userData":{"missionsSave":{"MISSION_FILLER":0}}})",
          (std::string("id;d;s;t;c;v;l\n1;Row;1;") + row.key + ";gte;999;1\n").c_str());
    BimMissionManager* manager = loaded();
    manager->reset();
    // Two equal posts tell the ways of counting apart: one per event gives 2, adding a payload of
    // 3 gives 6, and keeping the latest distance of 75 gives 75.
    pf::NotificationCenter::shared()->postNotification(row.notification, pf::Integer::create(row.payload));
    pf::NotificationCenter::shared()->postNotification(row.notification, pf::Integer::create(row.payload));
    EXPECT_EQ(manager->getIntValue(row.key), row.expected);
    EXPECT_FLOAT_EQ(current(1)->getObjective()->getProgress(), static_cast<float>(row.expected)) << "refreshed";

    // The same events with no mission of that type store nothing.
    start(R"({"userData":{}})", "id;d;s;t;c;v;l\n1;Other;1;MISSION_OTHER;gte;999;1\n");
    // The restart reset the shared managers, so the pointer is fetched again.
    manager = loaded();
    manager->reset();
    pf::NotificationCenter::shared()->postNotification(row.notification, pf::Integer::create(row.payload));
    EXPECT_EQ(manager->getCounters().size(), 0u);
}

// An expected 2 means one per event whatever the payload, as with the 40 for MISSION_UBER_FTU.
// Friends and keys add the payload: 3 + 3 = 6 and 5 + 5 = 10. For some notifications the payload
// picks the counter: player action 4 is the double jump and 3 the slide, and special state 3
// counts for the submarine and 1 for the box. Rows expecting 0 store no progress even though a
// mission has that type, and MISSION_BESTSCORE counts only once for the same distance posted
// twice.
const FeederRow kFeederRows[] = {
    {GameManager::kGetSoapNotification, 0, "MISSION_GET_SOAP", 2},
    {GameManager::kGetSoapNotification, 0, "MISSION_GET_SOAP_ONEGAME", 2},
    {GameManager::kGetSausageNotification, 0, "MISSION_COLLECTSAUSAGE", 2},
    {GameManager::kGetSausageNotification, 0, "MISSION_COLLECTSAUSAGE_ONEGAME", 2},
    {BGameManager::kUpgradeItemNotification, 0, "MISSION_UPGRADEITEM", 2},
    {FacebookManager::kInviteFriendsNotification, 3, "MISSION_FRIEND", 6},
    {GameManager::kUbberStartNotification, 40, "MISSION_UBER_FTU", 2},
    {GameManager::kGetMagnetNotification, 0, "MISSION_GET_MAGNET_ONEGAME", 2},
    {GameManager::kUseMushroomNotification, 2, "MISSION_USE_BOOSTER2", 2},
    {GameManager::kUseMushroomNotification, 4, "MISSION_USE_BOOSTER3", 0},
    {BGameManager::kUnlockItemNotification, 5, "MISSION_USE_KEYS", 10},
    {GameManager::kStartCloudNotification, 0, "MISSION_CHICKEN", 2},
    {GameManager::kBumperNotification, 0, "MISSION_SPRING", 2},
    {GameManager::kPickerNotification, 0, "MISSION_PIKES", 2},
    {GameManager::kHitBirdNotification, 0, "MISSION_TOUCH_BIRD", 0},
    {GameManager::kHitHedgeHogNotification, 0, "MISSION_TOUCH_EDGEHOG", 2},
    {GameManager::kHitBlockNotification, 0, "MISSION_HITBLOCK_ONEGAME", 2},
    {GameManager::kUbberHitBlockNotification, 0, "MISSION_UBERDESTRUCTION", 2},
    {GameManager::kUbberHitBirdNotification, 0, "MISSION_UBERTOUCH_BIRD", 2},
    {GameManager::kUbberHitHedgeHogNotification, 0, "MISSION_UBERTOUCH_EDGEHOG", 2},
    {GameManager::kGetX2Notification, 0, "MISSION_GET_X2", 2},
    {GameManager::kDodgeBirdNotification, 0, "MISSION_DODGE_BIRD", 0},
    {GameManager::kDodgeHedgeHogNotification, 0, "MISSION_DODGE_EDGEHOG", 2},
    {GameManager::kDistanceUpdatedNotification, 75, "MISSION_DISTANCE", 75},
    {GameManager::kDistanceUpdatedNotification, 75, "MISSION_BESTSCORE", 1},
    {GameManager::kGetCoinNotification, 1, "MISSION_COLLECTCOINS", 2},
    {GameManager::kPlayerReleaseNotification, 0, "MISSION_RELEASEDOG", 2},
    {GameManager::kFtuActionNotification, 4, "MISSION_DOUBLEJUMP_FTU", 2},
    {GameManager::kFtuActionNotification, 4, "MISSION_DOUBLEJUMP_ONEGAME", 2},
    {GameManager::kFtuActionNotification, 3, "MISSION_SLIDE_FTU", 2},
    {GameManager::kSpecialStateNotification, 3, "MISSION_COLLECT_SUBMARINE", 2},
    {GameManager::kSpecialStateNotification, 1, "MISSION_GETBOX", 2},
    {GameManager::kGameEndedNotification, 0, "MISSION_GAMES", 2},
};

// GoogleTest needs a unique name for each case, so the index is added in case two rows share a
// key. The first row becomes "MISSION_GET_SOAP_0".
std::string feederRowName(const testing::TestParamInfo<FeederRow>& info)
{
    return std::string(info.param.key) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Notifications, FeederRows, testing::ValuesIn(kFeederRows), feederRowName);

TEST_F(Missions, OneEventAnnouncesOneMissionTheNextEventTheOther)
{
    BimMissionManager* manager = loaded();
    BimMissionNotificationListener* feeder = manager->getListener();
    manager->reset();
    ASSERT_EQ(feeder->getWatchList().size(), 3u);
    // Done before the run: announced again at the run's first checking event.
    manager->saveIntValue("MISSION_DISTANCE", 500);
    // Gives mission 1 its 500 metres before the run begins. The reset that follows still puts all
    // three missions on the watch list, the finished one included.
    manager->updateAllObjectives();
    manager->reset();
    EXPECT_EQ(feeder->getWatchList().size(), 3u);
    // The distance of 300 is over the target of 200, so mission 1 is announced and leaves the
    // list. The coin and jump missions have no progress yet and stay.
    postInt(GameManager::kDistanceUpdatedNotification, 300);
    EXPECT_EQ(feeder->getWatchList().size(), 2u);

    // The second jump completes the jumps mission; the coins need a third.
    postInt(GameManager::kGetCoinNotification, 1);
    postInt(GameManager::kGetCoinNotification, 1);
    postInt(GameManager::kFtuActionNotification, 1);
    postInt(GameManager::kFtuActionNotification, 1);
    EXPECT_EQ(feeder->getWatchList().size(), 1u);
    EXPECT_EQ(feeder->getWatchList()[0]->getId(), 2);
    // The third coin meets the target of 3 and empties the list.
    postInt(GameManager::kGetCoinNotification, 1);
    EXPECT_EQ(feeder->getWatchList().size(), 0u);
}

TEST_F(Missions, AnnouncementFormatsOnlyOneIntegerConversion)
{
    loaded();
    // The texts are looked up by mission type, and each one tests a different conversion.
    gametest::installTranslations(environment->folder(), {{"MISSION_DISTANCE", "Run %d m"},
                                                          {"MISSION_COLLECTCOINS_ONEGAME", "Take %s coins"},
                                                          {"MISSION_JUMP_ONEGAME", "100%% of %d jumps"}});
    struct Case {
        int id;
        const char* text;
    };
    // A single %d receives the target, so mission 1 reads "Run 200 m". Mission 2 has %s, which
    // cannot take an integer, so its text comes back unchanged. In mission 3 the "%%" becomes one
    // percent sign and does not count as a conversion.
    const Case cases[] = {{1, "Run 200 m"}, {2, "Take %s coins"}, {3, "100% of 2 jumps"}};
    for (const Case& c : cases)
        EXPECT_EQ(BimMissionNotificationListener::completedMissionText(current(c.id)), c.text) << c.id;
}

TEST_F(Missions, VehicleRideDurationsFromTheWallClock)
{
    // The three types differ, so all three missions are current at once and one vehicle event can
    // feed several counters.
    start(R"({"userData":{}})", "id;d;s;t;c;v;l\n6;Plane;1;MISSION_DURATION_PLANE;gte;5;1\n"
                                "7;Boxes;1;MISSION_GETBOX_ONEGAME;gte;9;1\n8;Planes;1;MISSION_COLLECT_PLANE;gte;9;1\n");
    BimMissionManager* manager = loaded();
    manager->reset();
    pf::test::Clock::set(100);
    // State 2 begins a plane ride at second 100 and state 0 ends it at 107, which adds 7 seconds.
    // The same start also counts one box and one plane.
    postInt(GameManager::kSpecialStateNotification, 2);
    pf::test::Clock::set(107);
    postInt(GameManager::kSpecialStateNotification, 0);
    EXPECT_EQ(manager->getIntValue("MISSION_DURATION_PLANE"), 7);
    EXPECT_EQ(manager->getIntValue("MISSION_GETBOX_ONEGAME"), 1);
    EXPECT_EQ(manager->getIntValue("MISSION_COLLECT_PLANE"), 1);

    postInt(GameManager::kSpecialStateNotification, 2);
    pf::test::Clock::set(150);
    // This ride began at 107 and changes straight to another vehicle at 150. Only a return to
    // state 0 adds a duration, so these 43 seconds are not counted and the total stays at 7.
    postInt(GameManager::kSpecialStateNotification, 1);
    EXPECT_EQ(manager->getIntValue("MISSION_DURATION_PLANE"), 7) << "no 0 between two vehicles";
}

TEST_F(Missions, CountdownReleasedWithoutABannerAndInTheTutorial)
{
    loaded();
    GameManager* engine = GameManager::sharedManager();
    const char* const begin = vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationBegin;
    // In the tutorial the indicator is shown first and the countdown comes last.
    const std::vector<std::string> tutorial = {
        "BGameManager::kHUDPermanentShowIndicatorNotification",
        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom,
        "HUDDefault::kHUDDefaultStartCountDownNotification"};
    // Outside the tutorial the same three names come in another order, with the indicator moved to
    // the end.
    const std::vector<std::string> banner = {tutorial[1], tutorial[2], tutorial[0]};

    engine->setFtuIsCompleted(false);
    posted.clear();
    pf::NotificationCenter::shared()->postNotification(begin);
    // The first recorded name is the posted notification itself, so the comparison starts at the
    // second.
    EXPECT_EQ(std::vector<std::string>(posted.begin() + 1, posted.end()), tutorial);

    // No "MissionsToDoView" layout in this folder: released at once, in the
    // banner's order.
    engine->setFtuIsCompleted(true);
    posted.clear();
    pf::NotificationCenter::shared()->postNotification(begin);
    EXPECT_EQ(std::vector<std::string>(posted.begin() + 1, posted.end()), banner);
    EXPECT_EQ(BimMissionManager::getInstance()->getListener()->getBanner(), nullptr);
}

TEST_F(Missions, BannerSlidesInHoldsThreeSecondsThenReleasesTheCountdown)
{
    loaded();
    std::vector<std::string> paths = pf::FileUtils::shared()->getSearchPaths();
    // Adds the folder with the banner's layout; without it the countdown would be released at
    // once, as in the test before.
    paths.push_back(bimtest::sourceDir() + "/content/layouts/");
    pf::FileUtils::shared()->setSearchPaths(paths);
    // The banner is attached to the running scene, so this scene has to be in place before the
    // notification is posted.
    pf::Scene* scene = bimtest::runScene();
    GameManager::sharedManager()->setFtuIsCompleted(true);
    BimMissionNotificationListener* feeder = BimMissionManager::getInstance()->getListener();

    posted.clear();
    pf::NotificationCenter::shared()->postNotification(
        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationBegin);
    pf::Node* banner = feeder->getBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getParent(), scene);
    // The banner starts 20 units above the upper edge of the scene, out of sight.
    const float top = scene->getContentSize().height + 20.0f;
    EXPECT_FLOAT_EQ(banner->getPositionY(), top);
    // After 60 frames, one second, the banner has come down by exactly its own height.
    pf::test::runFrames(60, gametest::kFrame);
    EXPECT_NEAR(banner->getPositionY(), top - banner->getContentSize().height, 0.01f);

    auto released = [this] {
        return std::count(posted.begin(), posted.end(), "HUDDefault::kHUDDefaultStartCountDownNotification") > 0;
    };
    pf::test::runFrames(135, gametest::kFrame); // 3.25 s in all: sliding out
    // At 195 frames the hide notification is out but the countdown still waits, as the banner has
    // yet to slide away.
    EXPECT_FALSE(released());
    EXPECT_NE(std::find(posted.begin(), posted.end(), "BGameManager::kHideMissionsToDoNotification"), posted.end());
    pf::test::runFrames(18, gametest::kFrame); // 3.55 s
    EXPECT_FALSE(released());
    // 213 frames have passed, and up to 9 more make 222, which is 3.7 seconds. Running until the
    // release allows for rounding in the summed frame times.
    ASSERT_TRUE(pf::test::runUntil(released, 9, gametest::kFrame)) << "gone by 3.7 s";
    EXPECT_EQ(feeder->getBanner(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // At least the begin, hide and countdown names have been recorded by now, so stepping back
    // three from the end stays inside the list.
    const std::vector<std::string> tail(posted.end() - 3, posted.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        vantelo_mzk::EnvironmentTransitionStart::kEnvironmentTransitionStartNotificationshowMushroom,
                        "HUDDefault::kHUDDefaultStartCountDownNotification",
                        "BGameManager::kHUDPermanentShowIndicatorNotification"}));
}

TEST_F(Missions, GameEndCountsAndSavesTheCounters)
{
    start(R"({"userData":{}})", "id;d;s;t;c;v;l\n5;Play 2 games;1;MISSION_GAMES;gte;2;1\n");
    BimMissionManager* manager = loaded();
    manager->reset();
    pf::NotificationCenter::shared()->postNotification(GameManager::kGameEndedNotification);
    // Nothing here calls save, so the 1 in the file shows that the end of a game writes the
    // counters.
    EXPECT_EQ(savedUserData()["missionsSave"]["MISSION_GAMES"].asInt(), 1);
    pf::NotificationCenter::shared()->postNotification(GameManager::kGameEndedNotification);
    // The second game reaches the target of 2. The test does not call checkMissions, so the
    // notification itself must have marked the mission.
    EXPECT_TRUE(manager->getCurrentMissions()[0]->isSuccessful());
}

} // namespace

TEST_F(Missions, FedCountersFollowAReplacedMissionAndReloadedCounters)
{
    BimMissionManager* manager = loaded();
    manager->reset();
    GameManager::sharedManager()->setFtuIsCompleted(true);
    // One event updates both the stored counter and the objective of the current mission, without
    // a call to updateAllObjectives.
    postInt(GameManager::kDistanceUpdatedNotification, 250);
    EXPECT_EQ(manager->getIntValue("MISSION_DISTANCE"), 250);
    BimMission* run = current(1);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->getObjectives()[0]->getProgress(), 250.0f);

    // Mission 1 done and replaced by 4, of the same type: the metres now
    // feed the new one's objective.
    manager->checkMissions();
    ASSERT_TRUE(run->isSuccessful());
    // Completion comes before validate: it records mission 1 and sets the counter back to 0, and
    // validate then puts 4 in its place.
    manager->addCompletedMission(run);
    kz::KZMission* replacement = manager->validate(run);
    ASSERT_TRUE(replacement && replacement->getId() == 4);
    // The distance is a total and not a step, so the counter becomes 300 and not 550.
    postInt(GameManager::kDistanceUpdatedNotification, 300);
    EXPECT_EQ(manager->getIntValue("MISSION_DISTANCE"), 300);
    EXPECT_EQ(replacement->getObjectives()[0]->getProgress(), 300.0f);
    EXPECT_EQ(run->getObjectives()[0]->getProgress(), 250.0f) << "no longer current";

    // The counters read again from the document: the metres go to the new ones.
    manager->save();
    // init reads the counters from the document again, so they are saved just before it. The
    // notification after it must reach the newly read counters; a write to the old ones would
    // leave 300 here and in the file.
    manager->init();
    postInt(GameManager::kDistanceUpdatedNotification, 350);
    EXPECT_EQ(manager->getIntValue("MISSION_DISTANCE"), 350);
    manager->save();
    EXPECT_EQ(savedUserData()["missionsSave"]["MISSION_DISTANCE"].asInt(), 350);
}
