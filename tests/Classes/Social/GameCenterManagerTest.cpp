// The achievements manager: the run's notifications feed their counters, the
// distance increments by vehicle, slide and clouds, the super state in front
// of the truck, the old progress after a migration, and the leaderboard name
// from the platform login.

#include "Social/GameCenterManager.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemsManager.h"
#include "components/SausageCollideComponentNotificationObject.h"
#include "core/GameManager.h"
#include "core/Truck.h"
#include "core/World.h"
#include "gamecenter/KZAchievement.h"
#include "player/Player.h"
#include "pf/base/Dictionary.h"
#include "pf/base/Integer.h"
#include "pf/base/Log.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/reader.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using vantelo_mzk::GameManager;
using Counts = std::map<std::string, int>;

// Starts from a loaded document with its sample achievements and a world that holds a player and a
// truck. Many tests post a notification and compare the result of changes(), which checks the
// counters that should move and, in the same step, that no other did.
class GameCenterManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        document = BGameSaveDocument::sharedDocument();
        // Loading the document loads the sample definitions into the manager.
        document->load();
        game = BGameManager::sharedBManager();
        manager = GameCenterManager::sharedGameCenterManager();
        // The manager keeps its counters in this document, which is why tests can read them back
        // from userData.
        manager->setCloudUserDocument(document);
        ASSERT_EQ(manager->getAchievements()->count(), 32u);
        // Taken after the load, so values that come with the definitions belong to the baseline
        // and are not reported as changes.
        before = values();

        world = new vantelo_mzk::World();
        player = vantelo_mzk::Player::create();
        world->addChild(player);
        world->setPlayer(player);
        truck = vantelo_mzk::Truck::create();
        truck->retain();
        world->setTruck(truck);
        game->setWorld(world);
    }

    void TearDown() override
    {
        // The game lets go of the world before the fixture's reference is released, so it is not
        // left pointing at a freed one.
        game->setWorld(nullptr);
        world->release();
    }

    // Every counter's current value by id.
    Counts values() const
    {
        Counts counts;
        for (const pf::Dictionary::Element& element : *manager->getAchievements())
            counts[element.strKey] = static_cast<kz::KZAchievement*>(element.object)->getCurrentValue();
        return counts;
    }

    // What changed since SetUp (or the last call), by id.
    Counts changes()
    {
        Counts now = values();
        // An id the baseline lacks is entered there as 0 by the map's operator[], so an
        // achievement new to the table is reported with its full value. One that has left the
        // table is not reported at all.
        Counts changed;
        for (const auto& entry : now)
            if (entry.second != before[entry.first]) changed[entry.first] = entry.second - before[entry.first];
        before = now;
        return changed;
    }

    // The handlers have run by the time this returns, so a test can read the counters on its next
    // line without stepping a frame.
    void post(const char* name, pf::Ref* object = nullptr)
    {
        pf::NotificationCenter::shared()->postNotification(name, object);
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameSaveDocument* document = nullptr;
    BGameManager* game = nullptr;
    GameCenterManager* manager = nullptr;
    vantelo_mzk::World* world = nullptr;
    vantelo_mzk::Player* player = nullptr;
    vantelo_mzk::Truck* truck = nullptr;
    Counts before;
};

} // namespace

// The rows run in order on one manager and build on each other: 900 changes nothing because 1500
// went before it. An empty expected map means that none of the counters may move.
TEST_F(GameCenterManagerTest, TheRunsNotificationsFeedTheirCounters)
{
    struct Case {
        const char* notification;
        pf::Ref* payload;
        Counts expected;
    };
    // Coins and sausages add the amount in their payload, 7 and 3, whereas the rows that count
    // without a payload add one.
    const Case cases[] = {
        {GameManager::kHitBlockNotification, nullptr, {{"tundrabolt_hit_01", 1}}},
        {GameManager::kPickerGameEndNotification, nullptr, {{"tundrabolt_hit_02", 1}}},
        {GameManager::kPlayerCatchedNotification, nullptr, {{"tundrabolt_gameover_01", 1}}},
        {GameManager::kPlayerReleaseNotification, nullptr, {{"tundrabolt_freedom_01", 1}}},
        {GameManager::kPlayerResurectNotification, nullptr, {{"tundrabolt_gameover_02", 1}}},
        {GameManager::kGetCoinIncrementNotification, pf::Integer::create(7), {{"tundrabolt_collect_03", 7}}},
        {GameManager::kGetSausageNotification,
         vantelo_mzk::SausageCollideComponentNotificationObject::create(pf::Point(0, 0), 3),
         {{"tundrabolt_collect_02", 3}}},
        {GameManager::kGetSoapNotification, nullptr, {{"tundrabolt_soap_01", 1}}},
        {GameManager::kHitBirdNotification, nullptr, {{"tundrabolt_hit_03", 1}}},
        {GameManager::kHitHedgeHogNotification, nullptr, {{"tundrabolt_hit_04", 1}}},
        {GameManager::kSkyBumperBehaviorNotification, nullptr, {{"tundrabolt_jump_01", 1}}},
        // Only the car ending destroyed counts.
        {GameManager::kSpecialStateEndDestroyedNotification, pf::Integer::create(1), {{"tundrabolt_hit_05", 1}}},
        {GameManager::kSpecialStateEndDestroyedNotification, pf::Integer::create(2), {}},
        {GameManager::kSpecialStateEndDestroyedNotification, nullptr, {}},
        // Distances raise the reached-distance counters, never lower them.
        {GameManager::kDistanceUpdatedNotification,
         pf::Integer::create(1500),
         {{"tundrabolt_distance_07", 1500},
          {"tundrabolt_distance_08", 1500},
          {"tundrabolt_distance_09", 1500},
          {"tundrabolt_distance_10", 1500},
          {"tundrabolt_distance_11", 1500}}},
        {GameManager::kDistanceUpdatedNotification, pf::Integer::create(900), {}},
        // A payload of the wrong kind counts nothing.
        {GameManager::kGetCoinIncrementNotification, nullptr, {}},
    };
    for (const Case& c : cases) {
        post(c.notification, c.payload);
        EXPECT_EQ(changes(), c.expected) << c.notification;
    }
}

// One increment can feed several counters at once: the two accumulated ones in all rows with a
// player, one for the vehicle, and one for the clouds whatever the vehicle. The plane in the
// clouds thus moves four counters by 5.
TEST_F(GameCenterManagerTest, ADistanceIncrementFeedsTheCountersOfHowItWasRun)
{
    struct Case {
        const char* name;
        // 0 is on foot, 1 the car, 2 the plane, 3 the submarine and 4 the super state, which feeds
        // no distance counter of its own.
        int specialState;
        bool slide;
        bool inCloud;
        Counts extra; // besides the two accumulated-distance counters
    };
    const Case cases[] = {
        {"on foot", 0, false, false, {}},
        {"sliding in the clouds", 0, true, true, {{"tundrabolt_distance_05", 5}, {"tundrabolt_distance_06", 5}}},
        {"car", 1, false, false, {{"tundrabolt_distance_03", 5}}},
        {"plane in the clouds", 2, false, true, {{"tundrabolt_distance_02", 5}, {"tundrabolt_distance_06", 5}}},
        {"submarine", 3, false, false, {{"tundrabolt_distance_04", 5}}},
        {"super state", 4, false, false, {}},
    };
    for (const Case& c : cases) {
        player->setSpecialState(c.specialState);
        if (c.slide) player->startSlide();
        game->setIsInCloud(c.inCloud);
        post(GameManager::kDistanceUpdatedIncrementNotification, pf::Integer::create(5));
        Counts expected = c.extra;
        expected["tundrabolt_distance_01"] = 5;
        expected["tundrabolt_distance_12"] = 5;
        EXPECT_EQ(changes(), expected) << c.name;
        // Ends the slide so that the next row starts without one; rows that never began a slide
        // pass through here too.
        player->stopSlide();
    }

    // No player in the world: nothing.
    world->setPlayer(nullptr);
    post(GameManager::kDistanceUpdatedIncrementNotification, pf::Integer::create(5));
    EXPECT_EQ(changes(), Counts{});
}

// The gap is the player's x minus the truck's, so a positive one means that the truck is behind.
// Both ends count: level at 0 and exactly 3 metres.
TEST_F(GameCenterManagerTest, TheSuperStateCountsWithTheTruckAtMostThreeMetresBehind)
{
    game->setScale(1.5f);
    // 48 points at this scale. A gap of 3.0 is then 144 points, which at the unscaled 32 points a
    // metre would be 4.5 metres and too far, so that row passes only if the limit grows with the
    // scale.
    const float metre = 2.0f * 16.0f * 1.5f;
    struct Case {
        float gapMetres;
        int expected;
    };
    // 3.1 metres are 148.8 points, just over the limit of 144; -0.5 puts the player at 176, behind
    // the truck at 200.
    const Case cases[] = {{3.0f, 1}, {0.0f, 1}, {1.5f, 1}, {3.1f, 0}, {-0.5f, 0}};
    for (const Case& c : cases) {
        truck->setPositionX(200.0f);
        player->setPositionX(200.0f + c.gapMetres * metre);
        post(GameManager::kUbberStartNotification);
        const Counts changed = changes();
        // An unchanged counter is missing from the map, and at() would throw for it, hence the
        // count first.
        EXPECT_EQ(changed.count("tundrabolt_super_01") ? changed.at("tundrabolt_super_01") : 0, c.expected)
            << c.gapMetres << " m";
    }
}

TEST_F(GameCenterManagerTest, OldProgressIsSentOnlyAfterAMigration)
{
    // Replaces the whole items object, so no level from the loaded document can add to the sum.
    document->getDocument()["userData"]["items"] = Json::Value(Json::objectValue);
    document->getDocument()["userData"]["items"]["car"] = 2;
    document->getDocument()["userData"]["items"]["plane_magnet"] = 1;
    document->getDocument()["userData"]["items"]["submarine"] = 3;
    document->getDocument()["userData"]["items"]["magnet"] = 4; // not a vehicle
    ItemsManager::sharedItemsManager()->init();
    ItemsManager::sharedItemsManager()->load();
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();

    // Drops what was sent during the set-up, so an empty list below speaks for the fetch alone.
    peer->clear();
    manager->fetchGameSaveDocument();
    EXPECT_EQ(changes(), Counts{});
    EXPECT_TRUE(peer->sent("gamecenter", "reportAchievements").empty());

    // Logging is on for this one fetch, whose log line is checked below, and goes off again
    // because the switch is static and would outlast the test.
    kz::KZGameCenterConnector::setIsLogEnabled(true);
    manager->setIsRetroactive(true);
    manager->fetchGameSaveDocument();
    kz::KZGameCenterConnector::setIsLogEnabled(false);
    // 2 + 1 + 3 = 6 for car, plane_magnet and submarine; counting the 4 of magnet would make it
    // 10.
    EXPECT_EQ(changes(), (Counts{{"tundrabolt_upgrade_01", 6}}));
    const auto reports = peer->sent("gamecenter", "reportAchievements");
    ASSERT_EQ(reports.size(), 1u);
    // The report carries the whole table, not just the one counter that changed.
    EXPECT_EQ(reports[0].params["achievements"].size(), 32u);
    EXPECT_TRUE(pf::LogCapture::androidContains(
        "[GameCenter] Retroactive achievements, get old values and send to platform webservice"));
}

TEST_F(GameCenterManagerTest, ThePlatformLoginNamesTheLeaderboardEntryWhileOffTheSocialNetwork)
{
    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    const std::string callback = "KZGameCenterConnector::authenticatedPlayerCallback";
    Json::Value& userData = document->getDocument()["userData"];
    // These two values are in memory only, so a save set off by the first reply would write them
    // to the file and show up in the comparison.
    userData["leaderboardName"] = "Old";
    userData["leaderboardFbID"] = "123";

    // No answer dictionary: ignored, nothing saved.
    std::string saved;
    bool suspect = false;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), saved, suspect));
    peer->reply(callback, nullptr);
    pf::test::step(gametest::kFrame);
    std::string after;
    ASSERT_TRUE(gametest::readSave(environment->savePath(), after, suspect));
    EXPECT_EQ(after, saved);

    // The social id is emptied along with the change of name, so the entry does not pair the new
    // name with the old id.
    peer->reply(callback, R"({"name":"Rex"})");
    pf::test::step(gametest::kFrame);
    EXPECT_EQ(userData["leaderboardName"].asString(), "Rex");
    EXPECT_EQ(userData["leaderboardFbID"].asString(), "");
    ASSERT_TRUE(gametest::readSave(environment->savePath(), after, suspect));
    EXPECT_NE(after.find("\"leaderboardName\":\"Rex\""), std::string::npos) << "saved";

    // Logged in to the social network: its name stays, the save still runs.
    peer->reply("KZFacebookConnector::loginCallback", R"({"isSessionOpen":true,"accessToken":"tok"})");
    pf::test::step(gametest::kFrame);
    // Set in memory only; finding it in the file afterwards shows that the login saved although it
    // left the name alone.
    userData["leaderboardName"] = "Social";
    peer->reply(callback, R"({"name":"Platform"})");
    pf::test::step(gametest::kFrame);
    EXPECT_EQ(userData["leaderboardName"].asString(), "Social");
    ASSERT_TRUE(gametest::readSave(environment->savePath(), after, suspect));
    EXPECT_NE(after.find("\"leaderboardName\":\"Social\""), std::string::npos) << "saved";
    EXPECT_TRUE(peer->unreleasedDictionaries().empty());
}

TEST_F(GameCenterManagerTest, ReachedDistancesFollowAReloadedTableIntoTheirCounters)
{
    // The return type is spelled out because the lambda would otherwise deduce a plain Json::Value
    // and hand back a copy.
    auto counters = [this]() -> const Json::Value& {
        return document->getDocument()["userData"][kz::KZGameCenterConnector::kAchievementDataKey];
    };
    // Looks the object up afresh at each call, since a reload replaces the achievements and a kept
    // pointer would go stale.
    auto achievement = [this](const char* id) {
        return dynamic_cast<kz::KZAchievement*>(manager->getAchievements()->objectForKey(id));
    };
    post(GameManager::kDistanceUpdatedNotification, pf::Integer::create(1500));
    EXPECT_EQ(counters()["distanceReached"], 1500);

    // A new table: the achievements looked up before are gone; two of the
    // reached distances now share a counter, one has its own, two are absent.
    Json::Value definitions;
    // The goal of 9000 lies above all values used below, so no achievement reaches it along the
    // way.
    Json::Reader().parse(R"({
        "tundrabolt_distance_07": {"active": true, "counterName": "shared", "goalValue": 9000,
                                   "ids": {"android": "a7"}},
        "tundrabolt_distance_08": {"active": true, "counterName": "own", "goalValue": 9000,
                                   "ids": {"android": "a8"}},
        "tundrabolt_distance_09": {"active": true, "counterName": "shared", "goalValue": 9000,
                                   "ids": {"android": "a9"}}
    })",
                         definitions);
    manager->loadWithJSON(definitions);
    // Three instead of 32: a load replaces the table and does not add to it.
    ASSERT_EQ(manager->getAchievements()->count(), 3u);

    struct Case {
        const char* name;
        int before07, before09, posted;
        int after07, after09, shared;
    };
    // The shared counter takes the posted value as soon as one of 07 and 09 is raised, even if the
    // other stands higher: with 2000 and 0 before, a post of 1700 leaves 07 at 2000, lifts 09 to
    // 1700 and writes 1700. With both at 3000, a post of 1900 writes nothing.
    const Case cases[] = {
        {"both raised", 0, 0, 1600, 1600, 1600, 1600},
        {"the first already past it", 2000, 0, 1700, 2000, 1700, 1700},
        {"the second already past it", 0, 2000, 1800, 1800, 2000, 1800},
        {"neither raised", 3000, 3000, 1900, 3000, 3000, -1},
    };
    for (const Case& c : cases) {
        achievement("tundrabolt_distance_07")->setCurrentValue(c.before07);
        achievement("tundrabolt_distance_09")->setCurrentValue(c.before09);
        // Back to 0 so that this one is raised in all rows; with a counter to itself, it has to
        // follow each post.
        achievement("tundrabolt_distance_08")->setCurrentValue(0);
        // A marker that none of the posted distances can produce, set after the values above; if
        // it is still there, nothing wrote the counter.
        document->getDocument()["userData"][kz::KZGameCenterConnector::kAchievementDataKey]["shared"] = -1;
        post(GameManager::kDistanceUpdatedNotification, pf::Integer::create(c.posted));
        EXPECT_EQ(achievement("tundrabolt_distance_07")->getCurrentValue(), c.after07) << c.name;
        EXPECT_EQ(achievement("tundrabolt_distance_09")->getCurrentValue(), c.after09) << c.name;
        EXPECT_EQ(achievement("tundrabolt_distance_08")->getCurrentValue(), c.posted) << c.name;
        EXPECT_EQ(counters()["shared"], c.shared) << c.name;
        EXPECT_EQ(counters()["own"], c.posted) << c.name;
    }
}

// The event achievements are looked up once per table: after a reload the
// next hit counts on the new table's achievement (a stale one would be freed
// memory), an id the new table lacks counts nothing, and one it brings back
// counts again.
TEST_F(GameCenterManagerTest, EventCountersFollowAReloadedTable)
{
    auto achievement = [this](const char* id) {
        return dynamic_cast<kz::KZAchievement*>(manager->getAchievements()->objectForKey(id));
    };
    auto load = [this](const char* text) {
        Json::Value definitions;
        ASSERT_TRUE(Json::Reader().parse(text, definitions));
        manager->loadWithJSON(definitions);
    };
    const char* const blocks =
        R"({"tundrabolt_hit_01": {"active": true, "counterName": "blocks", "goalValue": 50, "ids": {}}})";
    const char* const pikes =
        R"({"tundrabolt_hit_02": {"active": true, "counterName": "pikes", "goalValue": 50, "ids": {}}})";
    // Two hits make the manager use the first table's achievement, so there is something to go
    // stale at the reload.
    post(GameManager::kHitBlockNotification, nullptr);
    post(GameManager::kHitBlockNotification, nullptr);
    EXPECT_EQ(achievement("tundrabolt_hit_01")->getCurrentValue(), before["tundrabolt_hit_01"] + 2);

    load(blocks);
    post(GameManager::kHitBlockNotification, nullptr);
    // The new achievement begins at zero and does not take over the two hits counted before.
    EXPECT_EQ(achievement("tundrabolt_hit_01")->getCurrentValue(), 1);
    EXPECT_EQ(document->getDocument()["userData"][kz::KZGameCenterConnector::kAchievementDataKey]["blocks"], 1);

    load(pikes);
    // No achievement has this id now, so the post has to pass without reaching for the one from
    // the previous table.
    post(GameManager::kHitBlockNotification, nullptr);
    EXPECT_EQ(achievement("tundrabolt_hit_01"), nullptr);
    post(GameManager::kPickerGameEndNotification, nullptr);
    EXPECT_EQ(achievement("tundrabolt_hit_02")->getCurrentValue(), 1);

    load(blocks);
    post(GameManager::kHitBlockNotification, nullptr);
    // 1 and not 2: the hit counted under the first load of this table is not carried over.
    EXPECT_EQ(achievement("tundrabolt_hit_01")->getCurrentValue(), 1);
}

TEST_F(GameCenterManagerTest, TheAccumulatedDistancesLeaveTheirSharedCounterAsTheLastOneAddedTo)
{
    // The row with 30 and 20 tells the last from the highest: the first achievement goes to 35,
    // the second to 25, and the counter shows 25. With 10 and 20 they reach 15 and 25, where both
    // rules would agree.
    struct Case {
        int beforeAll, beforeAllTime, counter;
    };
    // Both are added to in turn; the counter ends with the all-time one's.
    const Case cases[] = {{10, 10, 15}, {10, 20, 25}, {30, 20, 25}};
    for (const Case& c : cases) {
        auto* all = dynamic_cast<kz::KZAchievement*>(
            manager->getAchievements()->objectForKey(GameCenterManager::AccumulatedDistanceAchievement));
        auto* allTime = dynamic_cast<kz::KZAchievement*>(
            manager->getAchievements()->objectForKey(GameCenterManager::AccumulatedDistance999999Achievement));
        ASSERT_TRUE(all && allTime);
        // The two achievements can hold different values here even though they share one counter
        // in the document.
        all->setCurrentValue(c.beforeAll);
        allTime->setCurrentValue(c.beforeAllTime);
        post(GameManager::kDistanceUpdatedIncrementNotification, pf::Integer::create(5));
        EXPECT_EQ(all->getCurrentValue(), c.beforeAll + 5);
        EXPECT_EQ(allTime->getCurrentValue(), c.beforeAllTime + 5);
        EXPECT_EQ(document->getDocument()["userData"][kz::KZGameCenterConnector::kAchievementDataKey]
                                         ["distanceAccumulated"],
                  c.counter)
            << c.beforeAll << " " << c.beforeAllTime;
    }
}
