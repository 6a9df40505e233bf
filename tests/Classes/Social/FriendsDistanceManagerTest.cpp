/*
 * Drives a run metre by metre on a bare world and checks how friends' best distances turn into an
 * indicator, signs on the track and beaten announcements. A test hands over a friends reply as
 * JSON, calls startRun to zero the game and the manager, moves forward with runTo, then reads the
 * manager, the sign layer and the recorder. The game, the user records and the manager are shared
 * objects, so beaten flags and bests left by one run are still there in the next run of the same
 * test. Friends that a run is to start with go in before startRun.
 */
#include "Social/FriendsDistanceManager.h"

#include "App/BGameManager.h"
#include "Classes/CloudGameFixture.h"
#include "Classes/GameTestSupport.h"
#include "core/Layer.h"
#include "pf/base/Log.h"
#include "Scenes/FriendSign/FriendSign.h"
#include "Scenes/FriendSign/IndicatorFriend.h"
#include "Social/UsersManager.h"
#include "core/World.h"
#include "player/Player.h"
#include "pf/base/Array.h"
#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/LabelBMFont.h"
#include "pf/platform/FileUtils.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gametest::parseJson;

// Keeps the names in calling order, so one comparison with a vector checks both who was beaten and
// that it was announced once.
class BeatenRecorder : public FriendsDistanceManager::Listener {
public:
    void FriendsDistanceManager_friendBeaten(UserDataPtr user) override { beaten.push_back(user->getName()); }
    std::vector<std::string> beaten;
};

// A run on a bare world: the runner's x makes the distance (32 points a
// metre at scale 1), one update a metre.
class FriendsDistanceManagerTest : public gametest::CloudGameFixture {
protected:
    void SetUp() override
    {
        CloudGameFixture::SetUp();
        scene = bimtest::runScene();
        useLayouts(true);
        game = BGameManager::sharedBManager();
        auto* world = new vantelo_mzk::World();
        world->init();
        world->buildLayers();
        runner = vantelo_mzk::Player::create();
        world->getLayer(4)->addChild(runner);
        world->setPlayer(runner);
        game->setWorld(world);
        // On the stage, so the signs leave it (and drop their picture
        // downloads) when the test ends.
        scene->addChild(world);
        // The scene took its own reference in addChild, so giving up the one from new leaves the
        // world's life to the scene.
        world->release();
        manager = FriendsDistanceManager::sharedManager();
        FriendsDistanceManager::addListener(&recorder);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so it leaves the listeners
        // before the rest is taken down.
        FriendsDistanceManager::removeListener(&recorder);
        CloudGameFixture::TearDown();
    }

    // Both variants search the two assets folders; what differs is whether the layouts folders
    // come ahead of them. With false, a designer file that lives there is not found.
    static void useLayouts(bool found)
    {
        pf::FileUtils::shared()->setResourceRoot(bimtest::sourceDir() + "/content");
        pf::FileUtils::shared()->setSearchPaths(found ? std::vector<std::string>{"layouts", "layouts/images"}
                                                      : std::vector<std::string>{"assets/data/ld", "assets"});
        if (found) pf::FileUtils::shared()->addSearchPath("assets/data/ld");
        if (found) pf::FileUtils::shared()->addSearchPath("assets");
    }

    void friends(const std::string& entries) { UsersManager::sharedManager()->setFriends(parseJson(entries)); }

    // The manager is reset last, when the runner is back at 0 and the run is already going. The
    // helper's own count goes back too, otherwise the next runTo would start from the old
    // distance.
    void startRun()
    {
        game->reset();
        // The rules count distance only while a run is going.
        game->setGameRunning(true);
        runner->setPositionX(0);
        metres = 0;
        manager->reset();
    }

    // Moves forward only: a target below the present metre skips the loop and fails the check at
    // the end. Each pass is a full game update, so the manager meets every distance in between and
    // a test can pin the exact metre of a change.
    void runTo(int target)
    {
        while (metres < target) {
            // One metre a step whatever the accelerator: the rules multiply
            // the runner's move, so the count restarts from the metre before.
            game->setDistance(metres);
            ++metres;
            runner->setPositionX(static_cast<float>(metres * 32));
            game->update(gametest::kFrame);
        }
        ASSERT_EQ(game->getDistance(), target);
    }

    pf::Node* signLayer() const { return game->getWorld()->getChildByTag(FriendsDistanceManager::kSignLayerTag); }
    // Reads the scene graph, not the manager's own array, so a test can check the two separately.
    // The sign layer has to be in the world before the call; children of other types are passed
    // over.
    std::vector<FriendSign*> signsOnTrack() const
    {
        std::vector<FriendSign*> found;
        for (pf::Node* child : signLayer()->getChildren())
            if (auto* sign = dynamic_cast<FriendSign*>(child)) found.push_back(sign);
        return found;
    }

    pf::Scene* scene = nullptr;
    BGameManager* game = nullptr;
    vantelo_mzk::Player* runner = nullptr;
    FriendsDistanceManager* manager = nullptr;
    BeatenRecorder recorder;
    int metres = 0;
};

// Follows one friend's sign from start to end at two paces. At pace 1 the look-ahead is 12 metres:
// 488 + 12 only equals the best of 500, 489 + 12 passes it, so 489 is the first metre with the
// sign. At pace 1.5 it is 18 metres, and 483 + 18 = 501.
TEST_F(FriendsDistanceManagerTest, AFriendIsShownSignedAndBeatenWithinTheLookAhead)
{
    struct Case {
        float accelerator;
        int signAt;    // first distance with the sign on the track
        // The same span counts behind the runner: 513 - 12 and 519 - 18 are both 501, the first
        // value past 500.
        int removedAt; // first distance without it
        // Eleven metres ahead of the runner in both rows: 500 - 489 = 11 at pace 1, and (500 -
        // 483) / 1.5 = 11.3, cut to 11, at pace 1.5.
        float signX;   // where the sign stands, in points
    };
    // Best 500: the sign comes once d + look-ahead passes it; it stands at the
    // runner plus the whole metres left at the run's pace.
    const Case cases[] = {
        {1.0f, 489, 513, 489 * 32 + 11 * 32},
        {1.5f, 483, 519, 483 * 32 + 11 * 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accelerator);
        recorder.beaten.clear();
        // Set before startRun, so the pace has to outlast game->reset() for the 1.5 row to come
        // out.
        game->setAccelerator(c.accelerator);
        friends(R"([{"facebook": {"nid": "1", "firstname": "Rex"}, "data": {"auid": 5, "maxDistance": 500}}])");
        // The same record comes back from the reply; beaten last run, not this one.
        UsersManager::sharedManager()->getFriends()[0]->setIsBeaten(false);
        startRun();

        runTo(1);
        IndicatorFriend* indicator = manager->getIndicator();
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->getUser()->getName(), "Rex");
        EXPECT_EQ(indicator->getParent(), scene);
        EXPECT_EQ(indicator->getPosition(), pf::Point(480 - 90, 5));
        EXPECT_EQ(indicator->getDistanceLabel()->getString(), " 499m");

        runTo(c.signAt - 1);
        EXPECT_TRUE(signsOnTrack().empty());
        runTo(c.signAt);
        ASSERT_EQ(signsOnTrack().size(), 1u);
        FriendSign* sign = signsOnTrack()[0];
        EXPECT_EQ(sign->getPositionX(), c.signX);
        EXPECT_EQ(sign->getNameLabel()->getString(), "Rex");
        EXPECT_EQ(sign->getDistanceLabel()->getString(), " 500m");
        EXPECT_EQ(manager->getIndicator(), nullptr);
        EXPECT_EQ(indicator->getParent(), nullptr);

        // Drawing level is not beating: at exactly 500 nothing happens, and one metre more turns
        // the sign, the record and the listener together.
        runTo(500);
        EXPECT_FALSE(sign->isBeaten());
        runTo(501);
        EXPECT_TRUE(sign->isBeaten());
        EXPECT_TRUE(sign->getUserData()->getIsBeaten());
        EXPECT_EQ(recorder.beaten, std::vector<std::string>{"Rex"});
        runTo(c.removedAt - 1);
        EXPECT_EQ(signsOnTrack().size(), 1u);
        runTo(c.removedAt);
        EXPECT_TRUE(signsOnTrack().empty());
        EXPECT_EQ(manager->getSigns()->count(), 0u);
        runTo(700);
        EXPECT_EQ(recorder.beaten.size(), 1u);
    }
}

// A and B share a best of 300. Close has 8, which is inside the 12 metres of look-ahead from the
// start, and Guest has no data part, so he is left out of the ranking.
TEST_F(FriendsDistanceManagerTest, OfTwoEqualBestsOnlyOneIsSigned)
{
    friends(R"([{"facebook": {"nid": "1", "firstname": "A"}, "data": {"auid": 5, "maxDistance": 300}},
               {"facebook": {"nid": "2", "firstname": "B"}, "data": {"auid": 6, "maxDistance": 300}},
               {"facebook": {"nid": "3", "firstname": "Close"}, "data": {"auid": 7, "maxDistance": 8}},
               {"facebook": {"nid": "4", "firstname": "Guest"}}])");
    startRun();
    // The ranking holds the player and the friends who play, smallest best first.
    ASSERT_EQ(manager->getRanking().size(), 4u);
    EXPECT_EQ(manager->getRanking()[0]->getMaxDistance(), 0);
    EXPECT_EQ(manager->getRanking()[1]->getName(), "Close");
    runTo(400);
    EXPECT_EQ(recorder.beaten.size(), 1u);
    // A friend within the look-ahead at the start never shows.
    EXPECT_TRUE(std::find(recorder.beaten.begin(), recorder.beaten.end(), "Close") == recorder.beaten.end());
}

// Plays three runs: without a best, with a best of 300, and with a friend at 900 beyond it.
// Beating his own best posts the notification once, while the listener stays silent.
TEST_F(FriendsDistanceManagerTest, ThePlayersOwnBestHasOneSignAndBeatsNoFriend)
{
    std::vector<std::string> beatNew;
    pf::NotificationCenter::shared()->setPostSpy([&beatNew](const std::string& name, pf::Ref*) {
        if (name == vantelo_mzk::GameManager::kBeatNewFriendNotification) beatNew.push_back(name);
    });
    // No best yet: no sign of his own.
    startRun();
    runTo(400);
    EXPECT_EQ(manager->getSigns()->count(), 0u);
    EXPECT_FALSE(manager->getOwnSignBuilt());

    // With no friend ahead the indicator shows the player himself; his sign
    // comes once, whichever way it is reached.
    game->setMaxDistance(300);
    startRun();
    runTo(1);
    ASSERT_NE(manager->getIndicator(), nullptr);
    EXPECT_EQ(manager->getIndicator()->getUser(), UsersManager::sharedManager()->getPlayer());
    runTo(288);
    EXPECT_TRUE(signsOnTrack().empty());
    // 289 + 12 = 301 is the first to pass 300, the same rule as for a friend's sign.
    runTo(289);
    EXPECT_EQ(signsOnTrack().size(), 1u);
    EXPECT_TRUE(manager->getOwnSignBuilt());
    runTo(305);
    EXPECT_EQ(signsOnTrack().size(), 1u);
    EXPECT_TRUE(signsOnTrack()[0]->isBeaten());
    EXPECT_TRUE(recorder.beaten.empty());
    EXPECT_EQ(beatNew.size(), 1u);

    // With a friend further on, the player's own best comes first and the
    // friend takes the indicator after it.
    friends(R"([{"facebook": {"nid": "1", "firstname": "Far"}, "data": {"auid": 5, "maxDistance": 900}}])");
    // The second run left this flag set on the player's record, and a sign made for a record
    // already beaten would start out beaten.
    UsersManager::sharedManager()->getPlayer()->setIsBeaten(false);
    startRun();
    runTo(290);
    ASSERT_EQ(manager->getSigns()->count(), 1u);
    EXPECT_EQ(static_cast<FriendSign*>(manager->getSigns()->objectAtIndex(0))->getUserData(),
              UsersManager::sharedManager()->getPlayer());
    ASSERT_NE(manager->getIndicator(), nullptr);
    EXPECT_EQ(manager->getIndicator()->getUser()->getName(), "Far");
    runTo(320);
    EXPECT_TRUE(recorder.beaten.empty());
    pf::NotificationCenter::shared()->setPostSpy(nullptr);
}

// At 490 the friend at 480 is beaten and his sign stays until 493, while the one for 500 has stood
// since 489. With one sign of either kind on the track, the freeze can be seen to hide the
// unbeaten one and leave the other.
TEST_F(FriendsDistanceManagerTest, AFreezeHidesSignsAndTheirPlaceFollowsTheRunnerAfter)
{
    friends(R"([{"facebook": {"nid": "1"}, "data": {"auid": 5, "maxDistance": 500}},
               {"facebook": {"nid": "2"}, "data": {"auid": 6, "maxDistance": 480}}])");
    startRun();
    runTo(490);
    const std::vector<FriendSign*> signs = signsOnTrack();
    ASSERT_EQ(signs.size(), 2u);
    ASSERT_TRUE(signs[0]->isBeaten());
    ASSERT_FALSE(signs[1]->isBeaten());

    game->freezeDistance();
    EXPECT_TRUE(signs[0]->isVisible());
    EXPECT_FALSE(signs[1]->isVisible());
    // The vehicle carries the runner on; the distance does not count it.
    runner->setPositionX(runner->getPositionX() + 3200);
    game->update(gametest::kFrame);
    ASSERT_EQ(game->getDistance(), 490);
    game->unfreezeDistance();
    EXPECT_TRUE(signs[1]->isVisible());
    // There are still 500 - 490 = 10 metres to go, now measured from the runner's new place. The
    // old x of 500 * 32 would lie 90 metres behind him, as he stands at 590 * 32.
    EXPECT_EQ(signs[1]->getPositionX(), runner->getPositionX() + 10 * 32);
}

// The expected type alternates between 0 and 1, so each post after the first has to change it, and
// a handler that did nothing would show at its own step.
TEST_F(FriendsDistanceManagerTest, TheIndicatorTurnsWhenTheTruckCatchesAndReleases)
{
    friends(R"([{"facebook": {"nid": "1"}, "data": {"auid": 5, "maxDistance": 500}}])");
    startRun();
    runTo(10);
    IndicatorFriend* indicator = manager->getIndicator();
    ASSERT_NE(indicator, nullptr);
    struct Step {
        const char* notification;
        int type;
    };
    const Step steps[] = {
        {vantelo_mzk::GameManager::kPlayerCatchedNotification, 0},
        {vantelo_mzk::GameManager::kPlayerReleaseNotification, 1},
        {vantelo_mzk::GameManager::kPlayerDeadNotification, 0},
        {vantelo_mzk::GameManager::kPlayerResurectNotification, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.notification);
        pf::NotificationCenter::shared()->postNotification(step.notification);
        EXPECT_EQ(indicator->getTypeIndicator(), step.type);
        // Caught or running, the parts stay white.
        auto* layer = dynamic_cast<pf::LayerColor*>(indicator->getChildByTag(IndicatorFriend::kTagLayer));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getColor(), pf::Color3B(255, 255, 255));
        EXPECT_EQ(indicator->getDistanceLabel()->getColor(), pf::Color3B(255, 255, 255));
    }
}

// Two bests, 30 and 50, lie within the run, so an indicator could be wanted more than once; the
// log line is still expected just once.
TEST_F(FriendsDistanceManagerTest, WithoutItsDesignerFileTheRunGoesOnWithoutAnIndicator)
{
    useLayouts(false);
    game->setMaxDistance(30);
    friends(R"([{"facebook": {"nid": "1"}, "data": {"auid": 5, "maxDistance": 50}}])");
    startRun();
    runTo(60);
    EXPECT_EQ(manager->getIndicator(), nullptr);
    int lines = 0;
    for (const auto& line : pf::LogCapture::androidLines())
        if (line.text.find("no friend indicator in this run") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // The player's own best still gets its sign.
    EXPECT_TRUE(manager->getOwnSignBuilt());
    // By 60 a sign for 30 is gone, as it is removed at 43. One for 50 would stay until 63, so the
    // zero also shows that the friend has no sign here.
    EXPECT_EQ(manager->getSigns()->count(), 0u);
}

TEST_F(FriendsDistanceManagerTest, ARecordGetsOneSignARunEvenWhenItsBestGrows)
{
    friends(R"([{"facebook": {"nid": "1", "firstname": "Up"}, "data": {"auid": 5, "maxDistance": 100}}])");
    startRun();
    runTo(95);
    ASSERT_EQ(manager->getSigns()->count(), 1u);
    // A friends reply during the run moves his best ahead again.
    friends(R"([{"facebook": {"nid": "1", "firstname": "Up"}, "data": {"auid": 5, "maxDistance": 300}}])");
    // A new sign for 300 would be due from 289, so a count of one at 295 shows that none was
    // added. The first sign is still there although one for 100 goes at 113, so its removal
    // follows the record's present best.
    runTo(295);
    EXPECT_EQ(manager->getSigns()->count(), 1u);
    EXPECT_EQ(signsOnTrack().size(), 1u);
    runTo(400);
    EXPECT_EQ(recorder.beaten, std::vector<std::string>{"Up"});
}

TEST_F(FriendsDistanceManagerTest, SignsAndIndicatorsShowTheirRecord)
{
    auto user = std::make_shared<UserData>();
    user->setName("Old");
    user->setMaxDistance(250);
    user->setIsBeaten(true);
    std::vector<std::string> posts;
    pf::NotificationCenter::shared()->setPostSpy([&posts](const std::string& name, pf::Ref*) {
        if (name == vantelo_mzk::GameManager::kBeatNewFriendNotification) posts.push_back(name);
    });
    FriendSign* sign = FriendSign::createFriendSign();
    sign->displayFriends(user);
    // Beaten before: it starts beaten and never announces again.
    EXPECT_TRUE(sign->isBeaten());
    sign->beat();
    EXPECT_TRUE(posts.empty());
    pf::NotificationCenter::shared()->setPostSpy(nullptr);

    IndicatorFriend* indicator = IndicatorFriend::createIndicatorFriend();
    ASSERT_NE(indicator, nullptr);
    indicator->setUser(user);
    struct Case {
        int run;
        const char* shown;
    };
    // The label shows the best minus the run and stops at zero: 250 - 249 gives 1, and 600 gives 0
    // rather than -350.
    for (const Case& c : {Case{0, " 250m"}, Case{249, " 1m"}, Case{250, " 0m"}, Case{600, " 0m"}}) {
        indicator->updateDistance(pf::Integer::create(c.run));
        EXPECT_EQ(indicator->getDistanceLabel()->getString(), c.shown) << c.run;
    }
}

} // namespace
