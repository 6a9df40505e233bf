/*
 * Checks the game manager's stored progress and its handling of listeners and pause. The fixture
 * starts the framework offline with a plain active connector and a document in a temporary folder,
 * so cloud requests stay in the queue where a test can read them. Most data goes one of two ways:
 * JSON is put under "userData" and loaded into the manager's fields, or setters change the fields
 * and a save writes them back. A pulled cloud save comes in through the connector's callback,
 * which itself loads, so local counters must be set after it. The manager is one shared object, so
 * each test sets or loads the values it relies on.
 */
#include "App/BGameManager.h"

#include "Progression/BimMissionManager.h"
#include "Social/GameCenterManager.h"
#include "Scenes/PauseMenu/PauseMenu.h"
#include "KZSecureJSONDocument.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudRequestQueue.h"
#include "cloud/KZCloudUserDataDocument.h"
#include "core/Engine.h"
#include "core/World.h"
#include "device/KZDevice.h"
#include "initializer/KZInitializer.h"
#include "networkstatus/KZNetworkManager.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/Scene.h"
#include "pf/scheduling/Scheduler.h"
#include "pf/system/Clock.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game's connector makes itself active; here a plain one does.
class ActiveConnector : public kz::KZCloudConnector {
public:
    using KZCloudConnector::KZCloudConnector;
    static void activate(KZCloudConnector* connector) { setActiveConnector(connector); }
};

// Started framework, offline (nothing leaves), one active connector with a
// user-data document in a fresh folder.
class BGameManagerTest : public testing::Test {
protected:
    // The writable path is set before the framework starts, so its files land in the temporary
    // folder. The device and network replies are given before the wait, because the frames run
    // there are what let the start finish.
    void SetUp() override
    {
        pf::FileUtils::shared()->setWritablePath(dir.slashPath());
        kz::KZInitializer::initialize();
        pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
        peer->reply(kz::KZDevice::kUpdateCallback, R"({"deviceIdentifier":"device-1","isJailbroken":false})");
        peer->reply(kz::KZNetworkManager::kUpdateCallback, R"({"isConnectedToNetwork":false})");
        // The limit turns a start that never completes into a failure here, and the ASSERT keeps
        // the connector from being built on a half-started framework.
        ASSERT_TRUE(pf::test::runUntil([] { return kz::KZInitializer::getIsFrameworkInitialized(); }, 10, kFrame));

        connector = new ActiveConnector("140", "test-key", "2", kz::KZCloudConnector::kArchProduction,
                                        kz::KZCloudConnector::kDefaultAppPath, "cloudqueue.data", "0123456789", false);
        ActiveConnector::activate(connector);
        document = new kz::KZCloudUserDataDocument("TestSave", "123456789");
        // The document is loaded and attached before the manager is first asked for, so a manager
        // created at this point already finds its data source.
        document->load();
        connector->setUserDataDocument(document);
        manager = BGameManager::sharedBManager();
    }

    // Installs a pulled save with these lifetime counters (null: left out).
    void pulled(const std::vector<const char*>& counters)
    {
        // Counters are matched to keys by position, so this order is also the order of every list
        // in kStrategyCases, and a list may hold five entries at most.
        static const char* const keys[] = {"accumulatedCoinsEarned", "accumulatedBonesEarned", "accumulatedCoinsSpent",
                                           "accumulatedBonesSpent", "accumulatedDistance"};
        Json::Value data(Json::objectValue);
        for (std::size_t i = 0; i < counters.size(); ++i) {
            // A null entry leaves its key out altogether, which is different from sending a zero.
            if (!counters[i]) continue;
            Json::Value value;
            // Each counter is parsed as JSON, so a case chooses the kind as well as the value: 20
            // gives a number, the same digits in quotes give a string.
            Json::Reader().parse(counters[i], value);
            data[keys[i]] = value;
        }
        Json::Value reply(Json::objectValue);
        reply["type"] = "call";
        reply["results"]["data"] = data;
        reply["results"]["UI"] = 1;
        reply["results"]["V"] = 1;
        std::string text;
        kz::KZSecureJSONDocument::getValueAsString(reply, text, false);
        // text is a local, so the callback has to be done with the pointer by the time it returns.
        connector->pullDataCallback(&text);
    }

    // Arguments follow the same order as the keys in pulled.
    void local(unsigned int coinsEarned, unsigned int bonesEarned, unsigned int coinsSpent, unsigned int bonesSpent,
               unsigned int distance)
    {
        manager->setAccumulatedCoinsEarned(coinsEarned);
        manager->setAccumulatedBonesEarned(bonesEarned);
        manager->setAccumulatedCoinsSpent(coinsSpent);
        manager->setAccumulatedBonesSpent(bonesSpent);
        manager->setAccumulatedDistance(distance);
    }

    // Declared first and so destroyed last among these members. The pointers below own nothing
    // here.
    bimtest::TempDir dir;
    ActiveConnector* connector = nullptr;
    kz::KZCloudUserDataDocument* document = nullptr;
    BGameManager* manager = nullptr;
};

// The engine's accessor and the game's must give the same object; otherwise the engine would run
// on a state that the game never sees.
TEST_F(BGameManagerTest, IsTheEngineGameStateAndOneInstance)
{
    EXPECT_EQ(manager, vantelo_mzk::GameManager::sharedManager());
    EXPECT_EQ(manager, BGameManager::sharedBManager());
}

struct StrategyCase {
    const char* name;
    std::vector<const char*> cloud; // the five counters as JSON, null when missing
    // 0 keeps the local save, 1 takes the cloud's, and 2 leaves the choice to the player.
    int expected;
};

class ConflictRule : public BGameManagerTest, public testing::WithParamInterface<StrategyCase> {};

// Local counters are 10, 20, 30, 40, 50.
TEST_P(ConflictRule, TheSaveAheadInNoCounterLoses)
{
    const StrategyCase& c = GetParam();
    // The pull's own load merges the pulled counters; the local ones are set after it.
    pulled(c.cloud);
    local(10, 20, 30, 40, 50);
    // A side wins when the other is ahead in no counter, and a full tie stays local. With 11
    // against 10 and 19 against 20 each side leads once, so the answer is 2. A counter that is
    // missing, negative or text also gives 2, whatever the others say.
    EXPECT_EQ(c.expected, manager->chooseConflictSolverStrategy());
}

// The last row tells unsigned from signed comparison: 4294967295 read as a signed 32-bit number is
// -1, which would put the cloud behind the local 50 and give 0.
const StrategyCase kStrategyCases[] = {
    {"AllEqualKeepsLocal", {"10", "20", "30", "40", "50"}, 0},
    {"LocalAheadKeepsLocal", {"9", "20", "30", "40", "50"}, 0},
    {"CloudAheadTakesCloud", {"10", "21", "30", "40", "50"}, 1},
    {"CloudAheadEverywhere", {"11", "21", "31", "41", "51"}, 1},
    {"EachAheadSomewhereAsks", {"11", "19", "30", "40", "50"}, 2},
    {"MissingCounterAsks", {"10", "20", "30", "40", nullptr}, 2},
    {"NegativeCounterAsks", {"10", "20", "30", "-1", "50"}, 2},
    {"TextCounterAsks", {"10", "\"20\"", "30", "40", "50"}, 2},
    {"ComparedUnsigned", {"10", "20", "30", "40", "4294967295"}, 1},
};

INSTANTIATE_TEST_SUITE_P(BGameManager, ConflictRule, testing::ValuesIn(kStrategyCases),
                         [](const testing::TestParamInfo<StrategyCase>& info) { return info.param.name; });

// With nothing pulled there is nothing to compare, and the answer is to ask instead of silently
// keeping the local save.
TEST_F(BGameManagerTest, NoPulledSaveAsks)
{
    EXPECT_EQ(2, manager->chooseConflictSolverStrategy());
}

TEST_F(BGameManagerTest, SaveWritesProgressRaisesTheVersionAndQueuesScoreAndSync)
{
    local(1, 2, 3, 4, 5);
    manager->setMaxDistance(1500);
    // Taken just before the save and compared as a difference, so the test does not depend on the
    // version the document starts with.
    const int versionBefore = document->getCloudVersion();
    manager->save();

    EXPECT_EQ(versionBefore + 1, document->getCloudVersion());
    // A second document with the same name, folder and key reads the file, so the checks below see
    // the disk and not the manager's document in memory.
    kz::KZSecureJSONDocument onDisk("TestSave", dir.slashPath(), "123456789");
    ASSERT_TRUE(onDisk.load());
    const Json::Value& userData = onDisk.getDocument()["userData"];
    EXPECT_EQ(1500, userData["maxDistance"].asInt());
    EXPECT_EQ(5u, userData["accumulatedDistance"].asUInt());
    EXPECT_TRUE(userData["firstTimeSave"].isUInt64());

    // Flattens the queue into method names from front to back. The device is offline, so both
    // requests are still waiting.
    std::vector<std::string> methods;
    for (const kz::KZCloudRequest& request : connector->getqueue()->getRequests())
        for (const kz::KZCloudCall& call : request.getCalls())
            methods.push_back(call.getMethod());
    // The status check goes on top of the waiting score.
    EXPECT_EQ((std::vector<std::string>{"checkSaveStatus", "setMyScore"}), methods);
    // The score request is at the back and carries the best distance of 1500, not the accumulated
    // distance of 5.
    EXPECT_EQ(1500, connector->getqueue()->getRequests().back().getCalls().front().getParams()["score"].asInt());
    EXPECT_FALSE(connector->getqueue()->getRequests().back().getIsSaved());
}

// Keeps every value it is told in order, so a test can check how often it was called as well as
// with what.
class DistanceListener : public BGameManager::BListener {
public:
    void BGameManager_onMaxDistanceChange(int maxDistance) override { seen.push_back(maxDistance); }
    std::vector<int> seen;
};

TEST_F(BGameManagerTest, BestDistanceChangeTellsListeners)
{
    DistanceListener listener;
    BGameManager::addListener(&listener);
    manager->setMaxDistance(42);
    // The change to 43 comes after the removal and must not be recorded. The listener is on the
    // stack, so it also has to be off the list before the test returns.
    BGameManager::removeListener(&listener);
    manager->setMaxDistance(43);
    EXPECT_EQ((std::vector<int>{42}), listener.seen);
}

// Replaces "userData" with this JSON text and loads it.
void loadUserData(kz::KZCloudUserDataDocument* document, BGameManager* manager, const char* json)
{
    Json::Value userData;
    // Broken JSON stops this helper before the document is touched.
    ASSERT_TRUE(Json::Reader().parse(json, userData));
    // Replaces the whole object and does not merge, so keys from an earlier save cannot hide a
    // missing one.
    document->getDocument()["userData"] = userData;
    manager->load();
}

TEST_F(BGameManagerTest, SaveWritesEveryKeyInItsKindAndLoadReadsItBack)
{
    manager->setNbPlays(4);
    manager->setAVGDistance(250);
    manager->setLevelProgression(3);
    manager->setFtuIsCompleted(true);
    manager->setFtuSoapIsCompleted(true);
    manager->setNbCloseVideo(2);
    manager->setMaxDistance(900);
    manager->addCompletedMission(3);
    manager->addCompletedMission(17);

    // save() has not been called yet, so the calls above must have brought the document up to date
    // themselves. This is a reference and follows later saves.
    const Json::Value& userData = document->getDocument()["userData"];
    // Missions are stored as one string joined by commas, while lists with nothing in them are
    // stored as null.
    EXPECT_EQ(userData["completedMissions"], Json::Value("3,17"));
    EXPECT_TRUE(userData["milestonesID"].isNull());
    EXPECT_TRUE(userData["nbPiecesShark"].isNull());
    EXPECT_TRUE(userData["firstTimeSave"].isUInt64());
    const Json::Value::UInt64 firstSave = userData["firstTimeSave"].asUInt64();
    EXPECT_EQ(userData["CurrentSuit"], Json::Value(0));
    EXPECT_EQ(userData["ftuIsCompleted2"], Json::Value(true));
    EXPECT_EQ(userData["ftuSoapIsCompleted"], Json::Value(true));
    EXPECT_EQ(userData["NbCloseVideoPopup"], Json::Value(2));
    // The stored kind matters as well as the value: lifetime counters are written unsigned, so the
    // upper half of the 32-bit range is kept.
    EXPECT_EQ(userData["accumulatedDistance"].type(), Json::uintValue);

    // The key is written once; a later save keeps the first time.
    pf::test::Clock::advance(5000);
    manager->save();
    EXPECT_EQ(firstSave, userData["firstTimeSave"].asUInt64());

    // A copy, unlike userData, so it still holds the old values after the next load and save.
    const Json::Value saved = userData;
    // Different values go into the fields first, so the getters below can pass only if load really
    // brings the saved ones back.
    manager->setNbPlays(0);
    manager->setFtuIsCompleted(false);
    manager->setLevelProgression(0);
    // The game's save document writes the version; this plain one does not.
    document->getDocument()["userData"]["version"] = 7;
    manager->load();
    EXPECT_EQ(4, manager->getNbPlays());
    EXPECT_EQ(250, manager->getAVGDistance());
    EXPECT_EQ(3, manager->getLevelProgression());
    EXPECT_TRUE(manager->getFtuIsCompleted());
    EXPECT_EQ((std::vector<std::string>{"3", "17"}), manager->getCompletedMissions());
    EXPECT_EQ(firstSave, manager->getFirstTimeSave());
    EXPECT_TRUE(manager->getIsLoaded());
    manager->save();
    // Only the launch count moved.
    Json::Value again = userData;
    // Load counts a launch, so this key alone may differ, by exactly one. It is then set equal so
    // the loop can compare all the saved keys without an exception.
    EXPECT_EQ(saved["sessionCount"].asInt() + 1, again["sessionCount"].asInt());
    again["sessionCount"] = saved["sessionCount"];
    again.removeMember("version");
    for (const std::string& key : saved.getMemberNames())
        EXPECT_EQ(saved[key], again[key]) << key;
    // The clock is shared by the whole process, so the 5000 added above would otherwise carry over
    // into later tests.
    pf::test::Clock::reset();
}

// The numbers after userData are the getters' values after one load, so sessionCount already
// includes that launch: 4 in the JSON is expected as 5.
struct AbsentCase {
    const char* name;
    const char* userData; // at version 7, so no upgrade runs
    int sessionCount;
    int levelProgression;
    int level;
    unsigned int coinsEarned;
    unsigned int distance;
};

class AbsentKeys : public BGameManagerTest, public testing::WithParamInterface<AbsentCase> {};

// Missing keys and keys of the wrong kind follow the same rule.
TEST_P(AbsentKeys, FollowTheTableRule)
{
    const AbsentCase& c = GetParam();
    loadUserData(document, manager, c.userData);
    EXPECT_EQ(c.sessionCount, manager->getSessionCount());
    EXPECT_EQ(c.levelProgression, manager->getLevelProgression());
    EXPECT_EQ(c.level, manager->getLevel());
    EXPECT_EQ(c.coinsEarned, manager->getAccumulatedCoinsEarned());
    EXPECT_EQ(c.distance, manager->getAccumulatedDistance());
}

// With no session count, level progression or level stored, they become 1, 2 and 1. Missing
// lifetime counters are rebuilt from the totals: coins earned from the 30 in coinCount, distance
// from 3 plays x 100 = 300. In the last case coinCount is text as well, so the rebuilt coins are 0
// and not 30.
const AbsentCase kAbsentCases[] = {
    {"Empty", R"({"version": 7})", 1, 2, 1, 0, 0},
    {"Present", R"({"version": 7, "sessionCount": 4, "levelProgression": 1, "currentLevel": 6, "coinCount": 30,
                   "accumulatedCoinsEarned": 90, "accumulatedDistance": 12})",
     5, 1, 6, 90, 12},
    {"CountersFromTotals", R"({"version": 7, "coinCount": 30, "nbPlay": 3, "avgDistance": 100})", 1, 2, 1, 30, 300},
    {"WrongKinds", R"({"version": 7, "sessionCount": "4", "levelProgression": [1], "currentLevel": true,
                      "coinCount": "30", "accumulatedCoinsEarned": -5, "accumulatedDistance": "12",
                      "completedMissions": 5, "milestonesID": {"a": 1}, "firstTimeSave": "soon"})",
     1, 2, 1, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(BGameManager, AbsentKeys, testing::ValuesIn(kAbsentCases),
                         [](const testing::TestParamInfo<AbsentCase>& info) { return info.param.name; });

// The first load makes the count 3. The document is given that same 3, and the second load makes
// it 4. The list must still be 3, 5: a load that appended without emptying it would give 3, 5, 3,
// 5.
TEST_F(BGameManagerTest, LoadingTwiceCountsALaunchAndKeepsTheRest)
{
    loadUserData(document, manager, R"({"version": 7, "sessionCount": 2, "nbPiecesShark": [3, 5],
                                        "completedMissions": "1,2", "milestonesID": null})");
    document->getDocument()["userData"]["sessionCount"] = 3;
    manager->load();
    EXPECT_EQ(4, manager->getSessionCount());
    EXPECT_EQ((std::vector<int>{3, 5}), manager->getNbPiecesShark());
    EXPECT_TRUE(manager->getMilestonesID().empty());
    EXPECT_FLOAT_EQ(1.0f, manager->getAccelerator());
    EXPECT_EQ(1, manager->getNbAccelerator());
}

TEST_F(BGameManagerTest, VersionOneRebuildsLevelAndStarsFromCompletedMissions)
{
    // Unknown mission 99 adds nothing; the running sum is truncated each time.
    BimMissionManager::getInstance()->setFirstRewards({{3, 4.5f}, {17, 7.9f}});
    // There is no version key, and that is treated as the oldest save. The rewards are set before
    // this call because the load itself runs the upgrade. Cutting only at the end would give 4.5 +
    // 7.9 = 12.4, so 12 stars and not 11.
    loadUserData(document, manager, R"({"completedMissions": "3,17,99", "currentLevel": 1, "boneCount": 10,
                                        "accumulatedBonesEarned": 10})");
    // 4 + 7.9 = 11.9, truncated 11: level 3 with 1 star; two levels gained give 4 bones.
    EXPECT_EQ(3, manager->getLevel());
    EXPECT_EQ(1, manager->getLevelProgression());
    EXPECT_EQ(14, manager->getBoneCount());
    // The bones for gained levels also go into the lifetime counter, which keeps it in step with
    // the balance.
    EXPECT_EQ(14u, manager->getAccumulatedBonesEarned());
    EXPECT_TRUE(GameCenterManager::sharedGameCenterManager()->getIsRetroactive());
    EXPECT_EQ(3, document->getDocument()["userData"]["currentLevel"].asInt()) << "the upgrade saves";
}

TEST_F(BGameManagerTest, LevelsLostCostBonesButNeverBelowZero)
{
    // From level 4 back to level 1 is three levels at 2 bones each, so 6 are due and only 3 are
    // there. Both numbers stop at 0; the lifetime counter is unsigned and would wrap to 4294967293
    // without that stop.
    loadUserData(document, manager, R"({"version": 1, "completedMissions": "", "currentLevel": 4, "boneCount": 3,
                                        "accumulatedBonesEarned": 3})");
    EXPECT_EQ(1, manager->getLevel());
    EXPECT_EQ(0, manager->getBoneCount());
    EXPECT_EQ(0u, manager->getAccumulatedBonesEarned());
}

// The flags say what the load must clear for a save of this version. The beaten marks go at
// version 3 but stay at 4; the social links go at 3 and 4 but stay from 6.
struct MigrationCase {
    const char* name;
    int version;
    bool beatenCleared;
    bool socialCleared;
};

class Migration : public BGameManagerTest, public testing::WithParamInterface<MigrationCase> {};

TEST_P(Migration, ClearsWhatItsVersionLacks)
{
    const MigrationCase& c = GetParam();
    Json::Value& root = document->getDocument();
    // Parsing into root replaces the whole document, so "userData" is put in afterwards by
    // loadUserData.
    Json::Reader().parse(R"({"ranking": {"5": {"data": {"beaten": true}}, "6": {"data": {}}},
                             "worldLeaderboard": {"leaderboard": [{"beaten": true}, {"beaten": true}]}})",
                         root);
    std::string text = std::string(R"({"currentLevel": 2, "freeLinkSocialNetwork":
                                        {"AsFacebook": true, "AsTwitter": true, "AsGoogle": true},
                                        "version": )") +
                       std::to_string(c.version) + "}";
    loadUserData(document, manager, text.c_str());

    // A mark set to false and a mark removed both read as false here, so either way of clearing
    // passes.
    EXPECT_EQ(!c.beatenCleared, root["ranking"]["5"]["data"]["beaten"].asBool());
    // An entry that never had the mark must not gain one. isMember only looks, while operator[] on
    // this non-const value would add the key.
    EXPECT_FALSE(root["ranking"]["6"]["data"].isMember("beaten"));
    // Looks at the second entry, so clearing only the first would fail.
    EXPECT_EQ(!c.beatenCleared, root["worldLeaderboard"]["leaderboard"][1]["beaten"].asBool());
    EXPECT_EQ(!c.socialCleared, root["userData"]["freeLinkSocialNetwork"]["AsTwitter"].asBool());
    // The fields keep what was loaded until the next launch.
    EXPECT_TRUE(manager->getasTwitter());
}

const MigrationCase kMigrationCases[] = {
    {"Three", 3, true, true},
    {"Four", 4, false, true},
    {"Six", 6, false, false},
    {"Seven", 7, false, false},
};

INSTANTIATE_TEST_SUITE_P(BGameManager, Migration, testing::ValuesIn(kMigrationCases),
                         [](const testing::TestParamInfo<MigrationCase>& info) { return info.param.name; });

// Whole UTC dates are counted, not spans of 24 hours: 23:30 to 00:30 is one hour and gives 1. In
// Auckland both moments fall on the same local day, so a count by local dates would give 0 there.
TEST_F(BGameManagerTest, DayCountFollowsUtcDates)
{
    struct Case {
        const char* zone;
        std::time_t firstSave;
        std::time_t now;
        int days;
    };
    // 2026-03-01 23:30 UTC, then one hour later (the next UTC day), ten and
    // forty days on; then late December 2026 into January 2027.
    const Case cases[] = {
        {"UTC", 1772407800, 1772411400, 1},
        {"Pacific/Auckland", 1772407800, 1772411400, 1},
        {"America/Los_Angeles", 1772407800, 1772407800 + 10 * 86400, 10},
        // Across two month ends and a year's.
        {"UTC", 1772407800, 1772407800 + 40 * 86400, 40},
        {"Europe/Paris", 1798675200 - 86400 * 3, 1798675200 + 86400 * 30, 33},
    };
    const char* zone = std::getenv("TZ");
    // Copied at once, because the setenv calls below may change or free the text that zone points
    // to. Later zone is only tested for null.
    const std::string saved = zone ? zone : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        // Makes the C library take up the new zone; changing the variable alone need not affect
        // conversions to local time.
        tzset();
        std::string text = R"({"version": 7, "firstTimeSave": )" + std::to_string(c.firstSave) + "}";
        loadUserData(document, manager, text.c_str());
        // The getter reads the current time from this clock, so it has to be set before the count
        // is asked for.
        pf::test::Clock::set(c.now);
        EXPECT_EQ(c.days, manager->getDayCountSinceFirstTimeSave());
    }
    // A variable that was not set is removed again and not set to empty text, since the two can
    // mean different zones.
    if (zone) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    pf::test::Clock::reset();
}

TEST_F(BGameManagerTest, AListenerAddedTwiceIsToldTwiceAndRemovedAtOnce)
{
    DistanceListener listener;
    BGameManager::addListener(&listener);
    BGameManager::addListener(&listener);
    manager->setMaxDistance(7);
    // One removal has to take out both entries. One left behind would point to a listener that is
    // gone when the test ends.
    BGameManager::removeListener(&listener);
    EXPECT_EQ((std::vector<int>{7, 7}), listener.seen);
    // The engine's list is a separate one, and the listener must not remain there either.
    const auto& engineList = vantelo_mzk::GameManager::getListeners();
    EXPECT_EQ(engineList.end(), std::find(engineList.begin(), engineList.end(), &listener));
}

TEST_F(BGameManagerTest, PauseTogglesTheRunAndNeedsItsEngine)
{
    manager->pauseHandler(false); // no run: nothing happens

    auto* world = new vantelo_mzk::World();
    world->init();
    // Two levels of nodes, so the check on the grandchild shows that pausing goes down the whole
    // tree and not just to the world's direct children.
    auto* child = pf::Node::create();
    auto* grandChild = pf::Node::create();
    child->addChild(grandChild);
    world->addChild(child);
    manager->setWorld(world);
    vantelo_mzk::Engine* engine = vantelo_mzk::Engine::create();
    // The test's own reference keeps the engine valid after the manager lets go of it below, until
    // the matching release.
    engine->retain();
    manager->setEngine(engine);
    manager->setGameRunning(true);

    pf::Scene* scene = bimtest::runScene();
    // The scene may already have children, so the menu is looked for as a difference from this
    // number.
    const unsigned int children = scene->getChildrenCount();
    // The argument says whether to open the menu, not whether to pause. The direction comes from
    // the present state, so the same call pauses here and resumes further down.
    manager->pauseHandler(false);
    EXPECT_EQ(children, scene->getChildrenCount()) << "no menu of its own";
    EXPECT_TRUE(engine->getPause());
    EXPECT_FALSE(manager->getGameRunning());
    EXPECT_TRUE(pf::Director::shared()->getScheduler()->isTargetPaused(grandChild));
    manager->pauseHandler(false);
    EXPECT_FALSE(engine->getPause());
    EXPECT_TRUE(manager->getGameRunning());
    EXPECT_FALSE(pf::Director::shared()->getScheduler()->isTargetPaused(grandChild));
    // The menu is built from content files, so the paths are needed before the first call that
    // opens one.
    pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
    pf::FileUtils::shared()->setSearchPaths({"layouts", "layouts/images"});
    manager->pauseHandler(true);
    // Stops here if no menu was added; the last child would otherwise be some other node.
    ASSERT_EQ(children + 1, scene->getChildrenCount());
    EXPECT_NE(nullptr, dynamic_cast<PauseMenu*>(scene->getChildren().back()));
    manager->pauseHandler(true); // resuming adds nothing
    // The count stays one above the start: resuming opens no second menu and does not take away
    // the first.
    EXPECT_EQ(children + 1, scene->getChildrenCount());

    // The shared manager outlives this test, so it lets go of the engine and world before the test
    // gives up its own references.
    manager->setEngine(nullptr);
    manager->setWorld(nullptr);
    engine->release();
    world->release();
}

} // namespace
