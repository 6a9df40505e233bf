// The end of a run in the game rules: the settlement's arithmetic, what it
// reports, that a run is settled once, its save read back from the file, and
// the tutorial steps' analytics.
#include "App/BGameManager.h"

#include "App/BGameSaveDocument.h"
#include "Classes/CloudGameFixture.h"
#include "Economy/CrmManager.h"
#include "Social/GameCenterManager.h"
#include "Classes/GameTestSupport.h"
#include "Economy/ItemsManager.h"
#include "cloud/KZCloudConnector.h"
#include "core/World.h"
#include "gamecenter/KZAchievement.h"
#include "insights/KZInsightsConnector.h"
#include "insights/KZInsightsEventFactory.h"
#include "insights/KZInsightsEventQueue.h"
#include "player/Player.h"
#include "Scenes/Popup/Rating/BimRate.h"
#include "pf/base/Log.h"
#include "pf/base/Dictionary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/test/BridgePeer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using vantelo_mzk::GameManager;
using Lines = std::vector<std::string>;

// Ends the run where it stands, as the revive offer or the catch does.
void endRun()
{
    // The tests read totals right after this call, so the settlement has to run inside the post
    // and not on a later frame.
    pf::NotificationCenter::shared()->postNotification(GameManager::kGameEndedNotification);
}

// The rules' distance set to whole metres through their own update.
void runTo(BGameManager* game, int metres)
{
    // Setting the distance is not enough by itself; one frame of update follows, and the check
    // proves that the frame left the figure alone. A failed ASSERT_EQ leaves only this helper, so
    // the calling test still goes on.
    game->setDistance(metres);
    game->update(gametest::kFrame);
    ASSERT_EQ(metres, game->getDistance());
}

// Each event queued at or after index from becomes one line: its ID, then a space and its value
// when that value is a string. Take from with eventCount before the action under test, so events
// queued by the set-up stay out.
Lines eventsSince(std::size_t from)
{
    Lines lines;
    const auto all = kz::KZInsightsConnector::getActiveConnector()->getQueue()->getEvents();
    for (std::size_t i = from; i < all.size(); ++i)
        lines.push_back(std::to_string(all[i].getEID()) +
                        (all[i].getEV().isString() ? " " + all[i].getEV().asString() : std::string()));
    return lines;
}

std::size_t eventCount()
{
    return kz::KZInsightsConnector::getActiveConnector()->getQueue()->getSize();
}

// "index=value" of each web-analytics call of the method, or the key's value.
Lines analytics(const char* method, const char* key)
{
    // Lines keep the order of sending, so a comparison with a list also checks the order. Calls
    // gather until the peer is cleared.
    Lines lines;
    for (const auto& message : pf::test::BridgePeer::shared()->sent("googleanalytics", method))
        lines.push_back((message.params.isMember("index") ? message.params["index"].asString() + "=" : "") +
                        message.params[key].asString());
    return lines;
}

class Settlement : public testing::Test {
protected:
    // The environment comes first, because the document is loaded inside it. The bridge is cleared
    // last, so calls made by the set-up are not counted as the run's own.
    void SetUp() override
    {
        environment = std::make_unique<gametest::GameEnvironment>();
        document = BGameSaveDocument::sharedDocument();
        // Loading the document loads the sample achievements too.
        document->load();
        game = BGameManager::sharedBManager();
        ItemsManager::sharedItemsManager()->init();
        GameCenterManager::sharedGameCenterManager()->setCloudUserDocument(document);
        world = new vantelo_mzk::World();
        world->init();
        runner = vantelo_mzk::Player::create();
        world->addChild(runner);
        world->setPlayer(runner);
        game->setWorld(world);
        // Gives up the reference from new. From here the world lives by the manager's hold on it,
        // and the raw pointer in the fixture owns nothing.
        world->release();
        game->reset();
        // With this flag false the result screen is reported under the tutorial's name, as the
        // last test of this fixture shows.
        game->setFtuIsCompleted(true);
        pf::test::BridgePeer::shared()->clear();
    }

    // Detaches the world while the environment still exists; the fixture's members are destroyed
    // only after TearDown.
    void TearDown() override { game->setWorld(nullptr); }

    // An unknown ID records a failure and gives -1, which matches neither value expected by the
    // tests, instead of going through a null pointer.
    int achievementValue(const char* id) const
    {
        auto* achievement = dynamic_cast<kz::KZAchievement*>(
            GameCenterManager::sharedGameCenterManager()->getAchievements()->objectForKey(id));
        EXPECT_NE(nullptr, achievement) << id;
        return achievement ? achievement->getCurrentValue() : -1;
    }

    // Reads the file on disk and not the document in memory, so it shows what was really written.
    // suspect starts as true, so the reader has to clear it for the check to pass.
    Json::Value savedUserData() const
    {
        std::string text;
        bool suspect = true;
        EXPECT_TRUE(gametest::readSave(environment->savePath(), text, suspect));
        EXPECT_FALSE(suspect);
        return gametest::parse(text)["userData"];
    }

    std::unique_ptr<gametest::GameEnvironment> environment;
    BGameSaveDocument* document = nullptr;
    BGameManager* game = nullptr;
    vantelo_mzk::World* world = nullptr;
    vantelo_mzk::Player* runner = nullptr;
};

// The fields from doubler to distance are the state before the end of the run; the rest is what
// must stand after it.
struct SettleCase {
    const char* name;
    bool doubler;
    int runCoins;
    int plays;
    int average;
    int best;
    int distance;
    int credited;
    int averageAfter;
    int bestAfter;
    bool newBest;
};

class SettlementArithmetic : public Settlement, public testing::WithParamInterface<SettleCase> {};

TEST_P(SettlementArithmetic, CreditsAveragesAndRaisesTheBest)
{
    const SettleCase& c = GetParam();
    game->setHasPermanentCoinsDoubler(c.doubler);
    game->setNbPlays(c.plays);
    game->setAVGDistance(c.average);
    game->setMaxDistance(c.best);
    // Starting from 1000 shows that the distance is added and not stored over the total: 1000 + 80
    // = 1080 in the first case.
    game->setAccumulatedDistance(1000);
    game->setSessionPlayCount(2);
    runTo(game, c.distance);
    // Set after the frame in runTo, so the settled number is exactly the one in the table.
    game->setCurrentCoinCount(c.runCoins);

    endRun();

    EXPECT_EQ(c.credited, game->getCoinCount());
    // The lifetime counter takes the credited amount, after doubling: 37 coins with the doubler
    // add 74 here too.
    EXPECT_EQ(static_cast<unsigned int>(c.credited), game->getAccumulatedCoinsEarned());
    // The new average is (average x plays + distance) / (plays + 1), cut to a whole number: (100 x
    // 3 + 151) / 4 = 112.75 gives 112.
    EXPECT_EQ(c.averageAfter, game->getAVGDistance());
    EXPECT_EQ(c.plays + 1, game->getNbPlays());
    EXPECT_EQ(3, game->getSessionPlayCount());
    EXPECT_EQ(c.bestAfter, game->getMaxDistance());
    EXPECT_EQ(c.newBest, game->getIsNewBestScore());
    EXPECT_EQ(1000u + static_cast<unsigned int>(c.distance), game->getAccumulatedDistance());
    EXPECT_EQ(nullptr, game->getEngine());
}

// In the last row the product is 3,000,000,000, above the signed 32-bit limit of 2,147,483,647, so
// it needs a wider type before the division by 3001 gives 999666. The two rows around 500 fix the
// comparison with the best as strictly greater.
const SettleCase kSettleCases[] = {
    {"Plain", false, 37, 0, 0, 0, 80, 37, 80, 80, true},
    {"DoublerDoublesTheRunsCoins", true, 37, 0, 0, 0, 80, 74, 80, 80, true},
    {"AverageTruncates", false, 0, 3, 100, 500, 151, 0, 112, 500, false},
    {"EqualBestIsNotNew", false, 5, 1, 500, 500, 500, 5, 500, 500, false},
    {"OneMetreMoreIsNew", false, 5, 1, 500, 500, 501, 5, 500, 501, true},
    // 1,000,000 x 3,000 is past 32 bits.
    {"LongCareerAverage", false, 0, 3000, 1000000, 2000000, 0, 0, 999666, 2000000, false},
};

INSTANTIATE_TEST_SUITE_P(BGameManager, SettlementArithmetic, testing::ValuesIn(kSettleCases),
                         [](const testing::TestParamInfo<SettleCase>& info) { return info.param.name; });

// The run that is one metre too long goes first, while the value is still 0, so a wrong award
// would show. The reset between them is needed because a run is settled only once.
TEST_F(Settlement, TheHundredMetreAchievementTakesARunOfAtMostAHundredMetres)
{
    const char* id = GameCenterManager::ExactDistance100Achievement;
    runTo(game, 101);
    endRun();
    EXPECT_EQ(0, achievementValue(id));

    game->reset();
    runTo(game, 100);
    endRun();
    EXPECT_EQ(100, achievementValue(id));
}

TEST_F(Settlement, ReportsTheRunToTheLeaderboardTheAnalyticsAndTheAchievements)
{
    game->setLevel(4);
    game->setSessionPlayCount(6);
    game->setCurrentSausageCount(1);
    ASSERT_TRUE(game->startUbber());
    runTo(game, 230);
    game->setCurrentCoinCount(12);
    // Event, score, action and rating counts are taken just before the end and compared as
    // differences, since these shared objects may already hold counts.
    const std::size_t before = eventCount();
    CrmManager* crm = CrmManager::getInstance();
    const int scores = crm->getScoresDelta();
    const int actions = crm->getActionsDelta();
    BimRate* rate = BimRate::getInstance();
    // Cleared first, so a true value afterwards can only come from this run's new best.
    rate->setHasTriggerEvent(false);
    const int rated = rate->getEventCount();

    endRun();

    EXPECT_EQ(scores + 1, crm->getScoresDelta());
    EXPECT_EQ(actions + 1, crm->getActionsDelta());
    EXPECT_EQ(rated + 1, rate->getEventCount());
    EXPECT_TRUE(rate->getHasTriggerEvent()) << "a new best distance";

    pf::test::BridgePeer* peer = pf::test::BridgePeer::shared();
    const auto reported = peer->sent("gamecenter", "reportScore");
    // Stops the test here if nothing was reported, before reported[0] is read.
    ASSERT_EQ(1u, reported.size());
    EXPECT_EQ("230", reported[0].params["score"].asString());
    EXPECT_EQ("tundrabolt_bestscore", reported[0].params["leaderboardID"].asString());
    EXPECT_EQ(1u, peer->sent("gamecenter", "reportAchievements").size());
    // Dimension 3 carries the level set above, 4.
    EXPECT_EQ((Lines{"3=4", "7=0"}), analytics("setCustomDimension", "dimension"));
    // The coins' own metric first, then the run's.
    EXPECT_EQ((Lines{"3=12", "1=1", "2=230", "7=1"}), analytics("setCustomMetric", "metric"));
    // The ID is the session's play count with this run included: 6 + 1 = 7.
    EXPECT_EQ(Lines{"app/play/myresult?ID=7"}, analytics("sendView", "screen"));
    const Lines events = eventsSince(before);
    ASSERT_FALSE(events.empty());
    // Only the ends of the list are fixed: the 12 coins earned come first and the end of play
    // last, without a string value. Events between them may change freely.
    EXPECT_EQ(std::to_string(kz::KZInsightsEventFactory::kEarn) + " 12", events.front());
    EXPECT_EQ(std::to_string(kz::KZInsightsEventFactory::kEndPlay), events.back());
    // The rating prompt's counters are in the document.
    EXPECT_TRUE(document->getDocument().isMember("BimRate"));
}

// The second notification must add nothing to coins, plays, distance or score reports. Only reset
// opens the way for another settlement.
TEST_F(Settlement, ARunEndedTwiceIsSettledOnce)
{
    runTo(game, 120);
    game->setCurrentCoinCount(30);
    endRun();
    endRun(); // a death during the truck's catch
    EXPECT_EQ(30, game->getCoinCount());
    EXPECT_EQ(1, game->getNbPlays());
    EXPECT_EQ(120u, game->getAccumulatedDistance());
    EXPECT_EQ(1u, pf::test::BridgePeer::shared()->sent("gamecenter", "reportScore").size());

    // The next run is settled again.
    game->reset();
    runTo(game, 40);
    game->setCurrentCoinCount(5);
    endRun();
    EXPECT_EQ(35, game->getCoinCount());
    EXPECT_EQ(2, game->getNbPlays());
    // (120 x 1 + 40) / 2 = 80; had the first run counted twice, the average would differ.
    EXPECT_EQ(80, game->getAVGDistance());
}

TEST_F(Settlement, TheSettledTotalsAreInTheSaveFile)
{
    // These writes change the document in memory only; game->load() below copies them into the
    // manager's fields.
    Json::Value& userData = document->getDocument()["userData"];
    userData["coinCount"] = 100;
    userData["boneCount"] = 5;
    userData["maxDistance"] = 300;
    userData["nbPlay"] = 2;
    userData["avgDistance"] = 150;
    userData["accumulatedDistance"] = 1000;
    userData["accumulatedCoinsEarned"] = 100;
    userData["hasPermanentCoinsDoubler"] = true;
    userData["ftuIsCompleted2"] = true;
    // At version 7 the load runs no upgrade that could alter the numbers above.
    userData["version"] = 7;
    game->load();
    runTo(game, 400);
    game->setCurrentCoinCount(20);
    endRun();

    const Json::Value saved = savedUserData();
    // The doubler comes from the loaded data: 100 + 20 x 2 = 140. The bones stay at 5, as the run
    // earned none.
    EXPECT_EQ(140, saved["coinCount"].asInt());
    EXPECT_EQ(5, saved["boneCount"].asInt());
    EXPECT_EQ(400, saved["maxDistance"].asInt());
    EXPECT_EQ(3, saved["nbPlay"].asInt());
    // (150 x 2 + 400) / 3 = 233.33, cut to 233.
    EXPECT_EQ(233, saved["avgDistance"].asInt());
    EXPECT_EQ(1400u, saved["accumulatedDistance"].asUInt());
    EXPECT_EQ(140u, saved["accumulatedCoinsEarned"].asUInt());
}

TEST_F(Settlement, AFailedSaveKeepsTheSettledRunForTheNextSave)
{
    // Makes sure there is a save file to move aside; the rename would throw without one.
    ASSERT_TRUE(game->save());
    const std::string path = environment->savePath();
    const std::string kept = path + ".kept";
    std::filesystem::rename(path, kept);
    // A directory that holds something stands where the save file belongs, so writing the file
    // fails without any change to permissions.
    std::filesystem::create_directories(path + "/inside");

    runTo(game, 90);
    game->setCurrentCoinCount(8);
    endRun();
    EXPECT_TRUE(pf::LogCapture::androidContains("the run is settled in memory only"));
    EXPECT_EQ(8, game->getCoinCount());
    EXPECT_EQ(1, game->getNbPlays());

    // The directory has to go first, because a file cannot be renamed onto it.
    std::filesystem::remove_all(path);
    std::filesystem::rename(kept, path);
    ASSERT_TRUE(game->save());
    const Json::Value saved = savedUserData();
    // No second settlement happens: the plain save writes the 8 coins and the single play that
    // stayed in memory.
    EXPECT_EQ(8, saved["coinCount"].asInt());
    EXPECT_EQ(1, saved["nbPlay"].asInt());
}

// event is an offset added to kFTUStep and not the step's own number: step 3 sends offset 2, and
// step 6 sends offset 4 with no view.
struct StepCase {
    int step;
    const char* view; // null: none
    int event;        // 0: none
};

TEST_F(Settlement, TutorialStepsHaveTheirViewsAndEventsAndTheEndRestartsTheResultCount)
{
    const StepCase cases[] = {
        {1, "app/play/ftu1_singlejump", 1},
        {2, "app/play/ftu2_singlelongjump", 0},
        {3, "app/play/ftu3_slide", 2},
        {4, "app/play/ftu4_doublejump", 3},
        {5, "app/play/ftu5_end", 5},
        {6, nullptr, 4},
        {0, nullptr, 0},
        {7, nullptr, 0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.step);
        // Both records start fresh for each step, so a step with no view or event must leave them
        // empty. Steps 0 and 7 check the numbers just outside the range.
        pf::test::BridgePeer::shared()->clear();
        const std::size_t before = eventCount();
        game->stepValidated(c.step);
        EXPECT_EQ(c.view ? Lines{c.view} : Lines{}, analytics("sendView", "screen"));
        EXPECT_EQ(c.event ? Lines{std::to_string(kz::KZInsightsEventFactory::kFTUStep + c.event)} : Lines{},
                  eventsSince(before));
    }

    // A count of 4 makes the return to 0 visible. The run below then raises it to 1, which is the
    // ID in the tutorial's result view.
    game->setSessionPlayCount(4);
    game->stepValidated(5);
    EXPECT_EQ(0, game->getSessionPlayCount());
    game->setFtuIsCompleted(false);
    pf::test::BridgePeer::shared()->clear();
    runTo(game, 60);
    endRun();
    EXPECT_EQ(Lines{"app/play/ftu_myresult?ID=1"}, analytics("sendView", "screen"));
}

// Against the scripted cloud service: the settlement's own score call and the
// save's, both with the best distance.
class CloudSettlement : public gametest::CloudGameFixture {};

TEST_F(CloudSettlement, TheBestDistanceReachesTheCloudTwice)
{
    BGameManager* game = BGameManager::sharedBManager();
    auto* world = new vantelo_mzk::World();
    world->init();
    vantelo_mzk::Player* runner = vantelo_mzk::Player::create();
    world->addChild(runner);
    world->setPlayer(runner);
    game->setWorld(world);
    world->release();
    game->reset();
    game->setMaxDistance(700);
    runTo(game, 250);

    // Lets calls left by the set-up finish before counting, so they are not taken for the
    // settlement's.
    ASSERT_TRUE(runUntilIdle());
    const std::size_t before = callsOf("setMyScore").size();
    endRun();
    ASSERT_TRUE(runUntil([this, before] { return callsOf("setMyScore").size() >= before + 2; }));
    // Waiting for idle again gives a third score call time to appear; the exact count below would
    // then fail.
    ASSERT_TRUE(runUntilIdle());
    const auto scores = callsOf("setMyScore");
    ASSERT_EQ(before + 2, scores.size());
    for (std::size_t i = before; i < scores.size(); ++i)
        EXPECT_EQ("700", scores[i]["score"].asString()) << "the best distance, not the run's";
    game->setWorld(nullptr);
}

} // namespace
