// The event scenes: the chain Continue follows, sharing through the Java
// side with its veil, indicator and fallback, the level-up lottery on the
// platform's random seam and the milestone timeline, stepped frame by frame.
#include "Scenes/EventScene/EventScene.h"

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Progression/BimMissionManager.h"
#include "Progression/DailyChallengeManager.h"
#include "EndOfRunFixture.h"
#include "Progression/MilestonesManager.h"
#include "Scenes/EventScene/BackgroundShare.h"
#include "Scenes/EventScene/EventLayer.h"

#include "pf/base/Integer.h"
#include "pf/events/NotificationCenter.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Director.h"
#include "pf/system/Clock.h"
#include "pf/system/Random.h"
#include "pf/test/BridgePeer.h"
#include "pf/test/Frame.h"
#include "support/ShownNodes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using gametest::kFrame;

// kOwnBest is also stored as a beaten friend, but under the translated name of the player's own
// record, which the chain has to skip.
enum Beaten { kNoFriend, kRealFriend, kOwnBest };

// One row of the chain: the event that is open, where it was opened from, what is still pending,
// and what Continue must open.
struct ChainCase {
    const char* name;
    int from;
    int type;
    Beaten beaten;
    bool missionsDone;
    bool dailyWon;
    int next; // the next event's type, or -1 for the game scene
};

// The rows with origin 4 follow the chain, those with origins 0 to 3 go to the game whatever is
// pending. After the best distance (3) come the friend (1), the missions (4) and the daily
// challenge (5), skipping what is not pending: with the own best as friend, no mission done and
// the daily won, type 3 leads to 5.
const ChainCase kChain[] = {
    {"BestThenRealFriend", 4, 3, kRealFriend, true, true, 1},
    {"BestSkipsOwnBestRecordForMissions", 4, 3, kOwnBest, true, false, 4},
    {"BestSkipsOwnBestRecordForDaily", 4, 3, kOwnBest, false, true, 5},
    {"BestWithNothingLeftGoesHome", 4, 3, kNoFriend, false, false, -1},
    {"FriendThenMissions", 4, 1, kRealFriend, true, true, 4},
    {"MissionsThenDaily", 4, 4, kNoFriend, true, true, 5},
    {"DailyCanStillOpenMissions", 4, 5, kNoFriend, true, true, 4},
    {"DailyNeverOpensDailyAgain", 4, 5, kNoFriend, false, true, -1},
    {"MilestonesNeverOpenAFriend", 4, 6, kRealFriend, false, false, -1},
    {"MilestonesThenMissions", 4, 6, kRealFriend, true, false, 4},
    {"UnknownTypeStillLeadsOn", 4, 9, kNoFriend, true, false, 4},
    {"MissionsViewLevelUpGoesHome", 0, 0, kRealFriend, true, true, -1},
    {"MissionManagerLevelUpGoesHome", 2, 0, kRealFriend, true, true, -1},
    {"DailyButtonGoesHome", 3, 5, kRealFriend, true, true, -1},
    {"NobodyGoesHome", 1, 3, kRealFriend, true, true, -1},
};

class EventChain : public gametest::EndOfRunFixture, public testing::WithParamInterface<ChainCase> {};

// Sets up the row's pending events, opens its event and presses Continue once, so one link of the
// chain is checked at a time.
TEST_P(EventChain, ContinueOpensTheNextPendingEventOrTheGame)
{
    const ChainCase& c = GetParam();
    // The own-best friend below carries this very text as its name; the two strings must stay
    // equal.
    translations({{"RUN_BESTSCORE", "My best"}});
    missions(c.missionsDone);
    dailyChallenge(c.dailyWon);
    if (c.beaten == kRealFriend) beatenFriend("Alice", "555");
    if (c.beaten == kOwnBest) beatenFriend("My best");

    EventLayer* layer = showEvent(c.type, c.from);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTypeEvent(), c.type);
    EXPECT_EQ(layer->getEventFrom(), c.from);
    layer->closeEventAction();
    pf::test::step(kFrame);
    // With -1 there is no next event to look at, so the test ends once the game scene is found.
    if (c.next < 0) {
        EXPECT_TRUE(runningGame());
        return;
    }
    EventScene* next = runningEvent();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getEventType(), c.next);
    // The next event is opened with origin 4 again, which is what lets its own Continue carry the
    // chain further.
    EXPECT_EQ(next->getEventFrom(), 4);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Chain, EventChain, testing::ValuesIn(kChain),
                         [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

class EventSceneTest : public gametest::EndOfRunFixture {
protected:
    // Searches the layer's children instead of asking getVeil(), so it tells whether the veil is
    // really in the tree.
    static bool hasVeil(EventLayer* layer)
    {
        for (pf::Node* child : layer->getChildren())
            if (dynamic_cast<BackgroundShare*>(child)) return true;
        return false;
    }
    // Counts only the calls that carry the share indicator's id, since other indicators go through
    // the same method. The count covers what the bridge peer has recorded, so a test that wants
    // exact numbers clears the peer first.
    static std::size_t indicatorCalls(const std::string& method)
    {
        std::size_t count = 0;
        for (const auto& message : sent("utils", method))
            if (message.params["indicatorId"].asString() == EventLayer::kShareLoadId) ++count;
        return count;
    }
};

TEST_F(EventSceneTest, TheLayerIsBuiltOverTheSkyAndAnUnsetTypeShowsTheBestDistance)
{
    EventLayer* layer = showEvent(3, 1);
    ASSERT_NE(layer, nullptr);
    EventScene* scene = runningEvent();
    ASSERT_NE(scene->getSky(), nullptr) << "sky_01.plist is in the sample content";
    const pf::Size window = pf::Director::shared()->getWinSize();
    EXPECT_FLOAT_EQ(scene->getSky()->getTextureRect().size.height, window.height);
    EXPECT_FLOAT_EQ(scene->getSky()->getTextureRect().size.width, window.width);
    // Holds only when the sky is the first child: 0 < 1 is true, 1 < 1 is not.
    EXPECT_LT(scene->getChildren().front() == scene->getSky() ? 0 : 1, 1) << "the sky draws under the layer";

    // A layer made without a scene was never given a type, so this reads the default.
    EventLayer* fresh = EventLayer::create();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getTypeEvent(), 3);
}

// Follows one share from the tap to the game: the veil and the indicator come up, one message goes
// out, and the answer closes the event and takes the indicator away.
TEST_F(EventSceneTest, ShareGoesThroughTheJavaSideUnderTheVeilAndItsSuccessLeads)
{
    logIn("900");
    // The distance comes before the name in this format, so 450 and "Bim" must give "Record of 450
    // m by Bim".
    translations({{"SHARE_OWNRECORD", "Record of %d m by %s"}, {"BUTTON_SHAREAND", "Share"}});
    BGameSaveDocument::sharedDocument()->setUserName("Bim");
    BGameManager::sharedBManager()->setMaxDistance(450);
    EventLayer* layer = showEvent(3, 4);
    ASSERT_NE(layer, nullptr);
    pf::ControlButton* share = layer->getBtShare();
    ASSERT_TRUE(share && share->isVisible());
    // The layer puts a space in front of the translated text.
    EXPECT_EQ(layer->label("txtShare")->getString(), " Share");
    // Forgets what building the event sent, so the counts below start at the tap.
    pf::test::BridgePeer::shared()->clear();

    tapOn(share);
    pf::test::step(kFrame);
    EXPECT_TRUE(hasVeil(layer));
    EXPECT_FALSE(share->isVisible());
    EXPECT_EQ(indicatorCalls("showLoadIndicator"), 1u);
    const auto shares = sent("facebook", "share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].params["name"].asString(), "Record of 450 m by Bim");
    EXPECT_NE(shares[0].params["link"].asString().find("utm_content=BEST_SCORE"), std::string::npos);

    // The veil swallows the buttons below it: neither Share nor Continue answers.
    tapOn(share);
    tapOn(layer->getBtCloseNext());
    pf::test::step(kFrame);
    EXPECT_EQ(sent("facebook", "share").size(), 1u);
    // The running event is asked for first, because a Continue that got through would leave none
    // to take the layer from.
    EXPECT_EQ(runningEvent() ? runningEvent()->getEventLayer() : nullptr, layer);

    // The answer is delivered under the name of the callback the share waits for; the frames after
    // it let the event close and the game scene take over.
    pf::test::BridgePeer::shared()->reply("FacebookManager::publishFeedCallback", "{}");
    pf::test::runFrames(2, kFrame);
    EXPECT_TRUE(runningGame());
    EXPECT_EQ(indicatorCalls("hideLoadIndicator"), 1u);
}

// The event type to share from and the bridge method that its share must use.
struct FallbackCase {
    const char* name;
    int type;
    const char* method;
};

class EventShareFallback : public gametest::EndOfRunFixture, public testing::WithParamInterface<FallbackCase> {};

// Sends a share and never answers it. The two runs stand on either side of the limit: after 9.9 s
// the veil is still up, and after 10.1 s the game is running.
TEST_P(EventShareFallback, AnUnansweredShareClosesTheEventAfterTenSeconds)
{
    logIn("900");
    missions(false);
    dailyChallenge(false);
    beatenFriend("Alice", "555");
    EventLayer* layer = showEvent(GetParam().type, 3);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->getBtShare()->isVisible());
    // The handler is called directly; the tap itself is covered by the test above.
    layer->shareAndContinue(nullptr, pf::kControlEventTouchUpInside);
    EXPECT_EQ(sent("facebook", GetParam().method).size(), 1u);
    pf::test::run(9.9f, kFrame);
    ASSERT_NE(runningEvent(), nullptr) << "still waiting for the answer";
    EXPECT_NE(layer->getVeil(), nullptr);
    // The event's scene is replaced during this run, so the layer must not be used after it.
    pf::test::run(0.2f, kFrame);
    EXPECT_TRUE(runningGame());
}

// Beating a friend sends that friend a request through "invite"; the other two types publish
// through "share".
const FallbackCase kFallbacks[] = {
    {"LevelUp", 0, "share"},
    {"BestDistance", 3, "share"},
    {"FriendBeatenRequest", 1, "invite"},
};

INSTANTIATE_TEST_SUITE_P(Share, EventShareFallback, testing::ValuesIn(kFallbacks),
                         [](const testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

// Tries the same share twice on one layer. Offline it must raise an alert, send nothing and bring
// the button back; online again it must send the request, which shows that the failed try left the
// layer usable.
TEST_F(EventSceneTest, FriendRequestNamesTheFriendAndAnOfflineShareRestoresTheScreen)
{
    logIn("900");
    translations({{"SHARE_BEATFRIEND2", "%s ran %d m past you"}, {"GAME_TITLE", "Bim"}});
    BGameSaveDocument::sharedDocument()->setUserName("Bim");
    beatenFriend("Alice", "555");
    EventLayer* layer = showEvent(1, 4);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->getBtShare()->isVisible());

    setOnline(false);
    // Clears the record so that the single alert and the single hidden indicator counted below
    // belong to the offline try.
    pf::test::BridgePeer::shared()->clear();
    layer->shareAndContinue(nullptr, pf::kControlEventTouchUpInside);
    EXPECT_EQ(sent("utils", "showAlert").size(), 1u);
    EXPECT_TRUE(sent("facebook", "invite").empty());
    EXPECT_TRUE(layer->getBtShare()->isVisible());
    EXPECT_FALSE(hasVeil(layer));
    EXPECT_EQ(indicatorCalls("hideLoadIndicator"), 1u);
    EXPECT_EQ(runningEvent()->getEventLayer(), layer);

    setOnline(true);
    layer->shareAndContinue(nullptr, pf::kControlEventTouchUpInside);
    const auto invites = sent("facebook", "invite");
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].params["to"].asString(), "555");
    // The distance is read from the manager because this test never sets one; the name fills "%s"
    // and the distance "%d".
    EXPECT_EQ(invites[0].params["message"].asString(),
              "Bim ran " + std::to_string(BGameManager::sharedBManager()->getDistance()) + " m past you");
    EXPECT_EQ(invites[0].params["title"].asString(), "Bim");
    pf::test::BridgePeer::shared()->reply("FacebookManager::requestFriendBeatenCallback", "{}");
    pf::test::runFrames(2, kFrame);
    EXPECT_TRUE(runningGame());
}

// Covers two lacks of data: first a friend without a social id, then neither a friend nor any
// milestone record.
TEST_F(EventSceneTest, FriendEventsWithoutDataKeepTheDesignersContent)
{
    beatenFriend("Bob");
    EventLayer* layer = showEvent(1, 4);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->getBtShare()->isVisible()) << "no social id, nothing to send";
    EXPECT_TRUE(layer->getFriendBeatenContainer()->isVisible());

    BGameManager::sharedBManager()->setFriendsBeaten(nullptr);
    BGameManager::sharedBManager()->getMilestoneRewards()->clear();
    // Nothing is pending now, so even with origin 4, which follows the chain, Continue must end in
    // the game.
    for (int type : {1, 2, 6}) {
        layer = showEvent(type, 4);
        ASSERT_NE(layer, nullptr) << type;
        EXPECT_FALSE(layer->getBtShare()->isVisible()) << type;
        layer->closeEventAction();
        pf::test::step(kFrame);
        EXPECT_TRUE(runningGame()) << type;
    }
}

// Looks at the animation at 0.35, 0.55, 1.05 and 1.75 s after the event opens. At each stop one
// part must have ended or moved on while the next has not finished, which shows that the parts run
// one after the other.
TEST_F(EventSceneTest, FriendBeatenPartsEachStartFromTheEndOfThePreviousOne)
{
    beatenFriend("Alice", "555");
    EventLayer* layer = showEvent(1, 4);
    ASSERT_NE(layer, nullptr);
    const float width = pf::Director::shared()->getWinSize().width;
    pf::Node* mine = layer->node("myBlock");
    pf::Node* theirs = layer->node("friendBlock");
    // The x at which the title comes to rest; it is compared with the title on its way and again
    // at 1.05 s.
    const float titleHome = 240.0f;
    EXPECT_FLOAT_EQ(layer->getFirstTitleLbl()->getPositionX(), -width) << "off screen until the second part";
    // Read before any time has passed, as the reference for telling whether the friend's block has
    // moved.
    const float friendX = theirs->getPositionX();

    pf::test::run(0.35f, kFrame);
    EXPECT_FLOAT_EQ(theirs->getPositionX(), friendX) << "still the first part's curve";
    pf::test::run(0.2f, kFrame);
    EXPECT_GT(theirs->getPositionX(), friendX) << "the second part began when the curve ended";
    EXPECT_LT(layer->getFirstTitleLbl()->getPositionX(), titleHome);
    // At 1.05 s the second part is over: both blocks and the title stand at their final places,
    // and only the stars are still fading in.
    pf::test::run(0.5f, kFrame);
    EXPECT_FLOAT_EQ(mine->getPositionX(), width / 2.0f);
    EXPECT_FLOAT_EQ(theirs->getPositionX(), width * 3.0f / 4.0f);
    EXPECT_FLOAT_EQ(layer->getFirstTitleLbl()->getPositionX(), titleHome);
    EXPECT_LT(layer->sprite("stars")->getOpacity(), 255) << "the third part fades the stars in";
    pf::test::run(0.7f, kFrame);
    EXPECT_EQ(layer->sprite("stars")->getOpacity(), 255);
    EXPECT_FLOAT_EQ(layer->getLegendLbl()->getPositionX(), 240.0f);
    EXPECT_EQ(layer->getLegendLbl()->getString(), "ENDSCREEN_BEATFRIENDS_DESCRIPTION") << "no catalogue: the key";
}

// The two cached pictures have different widths, 12 and 14, so the width of a sprite's texture
// tells which file it shows.
TEST_F(EventSceneTest, FriendPicturesComeFromSafeCachedFilesOnly)
{
    logIn("900");
    cachePicture("555", 12);
    cachePicture("900", 14);
    beatenFriend("Alice", "555");
    // Names under .invalid are reserved and never resolve, so the picture can only have come from
    // the cached file.
    BGameManager::sharedBManager()->getFriendsBeaten()->setPictureUrl("https://pictures.invalid/555");
    EventLayer* layer = showEvent(1, 4);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(textureWidth(layer->sprite("friendPicture")), 12);
    EXPECT_EQ(textureWidth(layer->sprite("myPicture")), 14);

    // This id holds a path step and would point out of the directory if used as a file name. The
    // default friend picture must be shown although a file for "555" is cached.
    beatenFriend("Eve", "../555");
    BGameManager::sharedBManager()->getFriendsBeaten()->setPictureUrl("https://pictures.invalid/x");
    layer = showEvent(1, 4);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(spriteShows(layer->sprite("friendPicture"), "picture-friend.png"));
}

// The daily challenge is won as well, and with one star it would be the next event. Five stars
// raise the level while the missions event closes, and the level-up must then come first, with
// origin 0.
TEST_F(EventSceneTest, MissionsEventSettlesTheMissionsWhenLeftAndALevelUpThereWins)
{
    missions(true, 5);
    dailyChallenge(true);
    EventLayer* layer = showEvent(4, 4);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->getLegendLbl()->isVisible());
    EXPECT_FALSE(layer->getBtShare()->isVisible());
    layer->closeEventAction();
    pf::test::step(kFrame);
    EventScene* next = runningEvent();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getEventType(), 0) << "five stars raise the level as the missions view leaves";
    EXPECT_EQ(next->getEventFrom(), 0);
    // Leaving the event has settled the mission, so it cannot open a second missions event.
    EXPECT_FALSE(BimMissionManager::getInstance()->hasSuccessfulMissions());
}

// ---- The level-up lottery ------------------------------------------------

struct DrawCase {
    // The level picks the table of chances; the cases use both sides of the steps from 4 to 5 and
    // from 9 to 10.
    int level;
    // The draw already reduced to 0..99.
    int r;
    // Shark pieces owned before the draw; 12 is the full puzzle.
    int pieces;
    EventLayer::LotteryReward reward;
    // Compared only when the expected reward is a mushroom, and 0 in the other rows.
    int mushroom;
};

// Most draws sit on the edge of a row. At level 4, 1 gives bones, 2 and 11 give 4000 coins, 12 a
// mushroom, 51 a piece and 52 gives 2000 coins. With 12 pieces owned, 51 gives a mushroom instead,
// as there is no piece left to win.
TEST(EventLottery, BandsRowsAndTheFullPuzzle)
{
    const DrawCase cases[] = {
        {1, 0, 0, EventLayer::kRewardBones, 0},       {4, 1, 0, EventLayer::kRewardBones, 0},
        {5, 1, 0, EventLayer::kRewardBones, 0},       {10, 1, 0, EventLayer::kRewardBones, 0},
        {4, 2, 0, EventLayer::kRewardCoins4000, 0},   {4, 11, 0, EventLayer::kRewardCoins4000, 0},
        {4, 12, 0, EventLayer::kRewardMushroom, 1},   {4, 51, 11, EventLayer::kRewardPiece, 0},
        {4, 51, 12, EventLayer::kRewardMushroom, 1},  {4, 52, 0, EventLayer::kRewardCoins2000, 0},
        {5, 31, 0, EventLayer::kRewardMushroom, 1},   {5, 32, 0, EventLayer::kRewardMushroom, 2},
        {9, 66, 0, EventLayer::kRewardCoins4000, 0},  {5, 67, 0, EventLayer::kRewardPiece, 0},
        {9, 71, 12, EventLayer::kRewardMushroom, 2},  {5, 72, 0, EventLayer::kRewardCoins2000, 0},
        {10, 46, 0, EventLayer::kRewardMushroom, 2},  {10, 51, 0, EventLayer::kRewardMushroom, 3},
        {10, 76, 0, EventLayer::kRewardCoins4000, 0}, {10, 81, 12, EventLayer::kRewardMushroom, 3},
        {10, 82, 0, EventLayer::kRewardCoins2000, 0}, {30, 99, 0, EventLayer::kRewardCoins2000, 0},
    };
    for (const DrawCase& c : cases) {
        const EventLayer::LotteryOutcome outcome = EventLayer::drawReward(c.level, c.r, c.pieces);
        EXPECT_EQ(outcome.reward, c.reward) << "level " << c.level << " r " << c.r << " pieces " << c.pieces;
        if (c.reward == EventLayer::kRewardMushroom) {
            EXPECT_EQ(outcome.mushroomType, c.mushroom) << c.r;
        }
    }
    // The value forced on a player who returns is the last draw of the piece row: at level 4, 51
    // is a piece and 52 already the 2000 coins.
    EXPECT_EQ(EventLayer::tenDayValue(4), 51);
    EXPECT_EQ(EventLayer::tenDayValue(9), 71);
    EXPECT_EQ(EventLayer::tenDayValue(10), 81);
}

// Shows that the reward is paid while the event is built, and that the animation only displays it.
TEST_F(EventSceneTest, LevelUpDrawsOnceThroughTheSeamAndCreditsWhenBuilt)
{
    BGameManager* game = BGameManager::sharedBManager();
    game->setLevel(4);
    const int coins = game->getCoinCount();
    // The value must be scripted before showEvent, because the draw happens during the build.
    pf::test::Rng::scriptRand({1011}); // 1011 % 100 = 11: the 4000-coin row
    EventLayer* layer = showEvent(0, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(game->getCoinCount(), coins + 4000) << "credited when built, before any animation";
    EXPECT_TRUE(layer->getBtShare()->isVisible());
    EXPECT_TRUE(layer->getLvlUpContainer()->isVisible());
    EXPECT_EQ(layer->label("levelNumLbl")->getString(), "4");
    EXPECT_TRUE(layer->sprite("gift_coins_mission")->isVisible());
    // Visible but fully transparent: the coins are in place from the start and are faded in later.
    EXPECT_EQ(layer->sprite("gift_coins_mission")->getOpacity(), 0);

    pf::test::run(1.5f, kFrame);
    EXPECT_FALSE(layer->sprite("gift_mission")->isVisible()) << "the gift vanishes in the smoke at 1.3 s";
    // 2.1 s after the build the coins have faded in. CREDITS_MONEY1 appears as it is because the
    // test installs no translation for it.
    pf::test::run(0.6f, kFrame);
    EXPECT_EQ(layer->sprite("gift_coins_mission")->getOpacity(), 255);
    EXPECT_EQ(layer->label("txt_coins_mission")->getString(), "4000 CREDITS_MONEY1");

    // Leaving at once keeps the reward; a new event draws again.
    layer->closeEventAction();
    pf::test::step(kFrame);
    EXPECT_EQ(game->getCoinCount(), coins + 4000);
}

// At level 3 the scripted 90 would pay 2000 coins. The flag overrides it with the piece row, so
// the coin count must stay the same and the shark piece must show.
TEST_F(EventSceneTest, ReturningAfterTenDaysForcesThePieceRowOnceWhileThePuzzleIsOpen)
{
    BGameManager* game = BGameManager::sharedBManager();
    game->setLevel(3);
    game->setReturningAfterTenDays(true);
    const int coins = game->getCoinCount();
    pf::test::Rng::scriptRand({90});
    EventLayer* layer = showEvent(0, 2);
    ASSERT_NE(layer, nullptr);
    // The flag is used up by the build, so the next level-up draws normally.
    EXPECT_FALSE(game->isReturningAfterTenDays());
    EXPECT_EQ(game->getCoinCount(), coins) << "the piece row, not the 2000 coins of 90";
    EXPECT_TRUE(layer->sprite("gift_puzzleShark_levelUp")->isVisible());
    EXPECT_EQ(layer->label("txt_coins_mission")->getOpacity(), 0);
}

// Zero means there is no amount and the text stands alone; any other value, negative ones too,
// goes in front of it. One call writes both reward labels, so both are read.
TEST_F(EventSceneTest, RewardTextShowsTheAmountOnlyWhenThereIsOne)
{
    EventLayer* layer = showEvent(3, 1);
    ASSERT_NE(layer, nullptr);
    const struct {
        const char* text;
        int value;
        const char* shown;
    } cases[] = {{"coins", 300, "300 coins"}, {"New costume", 0, "New costume"}, {"bones", -2, "-2 bones"}};
    for (const auto& c : cases) {
        layer->setTextValue(EventLayer::EventLayerObject::create(c.text, c.value));
        EXPECT_EQ(layer->label("txt_coins")->getString(), c.shown);
        EXPECT_EQ(layer->label("txt_coins_mission")->getString(), c.shown);
    }
}

// ---- Milestone rewards ---------------------------------------------------

class MilestoneTimeline : public EventSceneTest {
protected:
    // Adds one record to the list the event will show, so it must be called before open(). All
    // records share milestone 1 and distance 500 and differ only in their rewards.
    void record(int coins, Suit::SuitIdentifier suit = Suit::kSuitNone, int bones = 0, bool shark = false)
    {
        Milestone::MilestonesReward reward;
        reward.coins = coins;
        reward.bones = bones;
        reward.sharkPiece = shark;
        reward.milestoneId = 1;
        reward.distance = 500;
        reward.suitIdentifier = suit;
        BGameManager::sharedBManager()->getMilestoneRewards()->push_back(reward);
    }
    // Steps to t seconds after the build (the build ran in the first frame).
    void at(float t)
    {
        // Times are absolute: at(0.35) followed by at(1.55) runs 1.2 s. Calls must go forward in
        // time, since an earlier t runs nothing and still resets the count.
        const float left = t - elapsed;
        if (left > 0.0f) pf::test::run(left, kFrame);
        elapsed = t;
    }
    // Installs the texts before the event is built, because the title is set from them at once,
    // and starts the clock at zero after the first frame.
    EventLayer* open()
    {
        BGameManager::sharedBManager()->setMilestonesID({1});
        translations({{"MILESTONE_CONGRATZ_ENDGAME", "Next"}, {"MILESTONE_ENDGAME_CONGRATZ01", "Passed"}});
        EventLayer* layer = showEvent(6, 4);
        elapsed = 0.0f;
        return layer;
    }
    float elapsed = 0.0f;
};

// Checks the timeline close to each side of a step: the gift is there at 1.55 and gone at 1.65 for
// the burst at 1.6, and the coins are transparent at 2.05 for a fade that starts at 2.1.
TEST_F(MilestoneTimeline, OneRecordWithCoinsOnly)
{
    record(200);
    EventLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(BGameManager::sharedBManager()->getMilestoneRewards()->empty()) << "the list is shown once";
    EXPECT_EQ(layer->getFirstTitleLbl()->getString(), "Passed");
    pf::Node* sign = layer->node("nodeMilestone");
    // One and a half window heights up, the sign's resting place out of sight, from which it drops
    // and to which it returns.
    const float high = pf::Director::shared()->getWinSize().height * 1.5f;
    EXPECT_FLOAT_EQ(sign->getPositionY(), high);

    at(0.35f);
    EXPECT_FLOAT_EQ(sign->getPositionY(), 0.0f);
    EXPECT_TRUE(layer->sprite("gift")->isVisible());
    at(1.55f);
    EXPECT_TRUE(layer->sprite("gift")->isVisible());
    at(1.65f);
    EXPECT_FALSE(layer->sprite("gift")->isVisible()) << "the burst at 1.6";
    at(2.05f);
    EXPECT_EQ(layer->sprite("gift_coins")->getOpacity(), 0);
    at(2.35f);
    EXPECT_EQ(layer->sprite("gift_coins")->getOpacity(), 255) << "coins from 2.1";
    EXPECT_EQ(layer->label("txt_coins")->getString(), "200 CREDITS_MONEY1");
    at(3.85f);
    EXPECT_FLOAT_EQ(sign->getPositionY(), 0.0f);
    at(3.95f);
    EXPECT_FLOAT_EQ(sign->getPositionY(), high) << "the sign leaves at 3.9";
    at(4.15f);
    EXPECT_EQ(layer->sprite("gift_coins")->getOpacity(), 0);
    EXPECT_FALSE(layer->label("distance_new_borne")->isVisible());
    at(4.35f);
    EXPECT_EQ(layer->getFirstTitleLbl()->getString(), "Next");
    EXPECT_TRUE(layer->label("distance_new_borne")->isVisible());
    // The expected distance comes from the manager and not from a number here, so the test holds
    // when the milestone table changes.
    Milestone* next = MilestonesManager::sharedManager()->getNextMilestone();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(layer->label("distance_new_borne")->getString(), std::to_string(next->getDistance()) + " m");
}

TEST_F(MilestoneTimeline, ACostumeComesFirstAndTwoRecordsFollowEachOther)
{
    record(100, Suit::kSuitShark);
    // This record holds both bones and a shark piece; only the piece may be shown.
    record(0, Suit::kSuitNone, 3, true);
    EventLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    at(0.35f);
    EXPECT_TRUE(layer->sprite("suit")->isVisible());
    EXPECT_TRUE(layer->sprite("cadenasLock")->isVisible());
    at(4.45f);
    EXPECT_TRUE(layer->sprite("gift")->isVisible()) << "the smoke step starts at 4.5";
    at(4.55f);
    EXPECT_EQ(layer->sprite("suit")->getOpacity(), 0);
    at(6.25f);
    EXPECT_EQ(layer->sprite("gift_coins")->getOpacity(), 0);
    at(6.55f);
    EXPECT_EQ(layer->sprite("gift_coins")->getOpacity(), 255) << "coins at 6.3";
    pf::Node* sign = layer->node("nodeMilestone");
    at(8.05f);
    EXPECT_FLOAT_EQ(sign->getPositionY(), 0.0f);
    at(8.15f);
    EXPECT_GT(sign->getPositionY(), 0.0f) << "the first sign leaves at 8.1";
    // The second record starts at 8.5: its sign drops, then the shark piece (not bones) at 8.8 + 1.8.
    at(8.85f);
    EXPECT_FLOAT_EQ(sign->getPositionY(), 0.0f);
    // The piece starts to appear at 8.5 + 0.3 + 1.8 = 10.6 s and has faded in by 10.85.
    at(10.85f);
    EXPECT_EQ(layer->sprite("gift_puzzleShark")->getOpacity(), 255);
    EXPECT_FALSE(layer->sprite("gift_bones")->isVisible());
}

// At the build the sign is filled from the milestone with the record's id; when none is found it
// stays empty. The record's own step then writes 777, which needs no milestone.
TEST_F(MilestoneTimeline, AnUnknownMilestoneLeavesTheSignEmpty)
{
    Milestone::MilestonesReward reward;
    reward.coins = 10;
    reward.milestoneId = 9999;
    reward.distance = 777;
    BGameManager::sharedBManager()->getMilestoneRewards()->push_back(reward);
    EventLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->label("distance_borne")->getString(), "");
    at(0.05f);
    EXPECT_EQ(layer->label("distance_borne")->getString(), "777") << "each record still names its own distance";
}

// ---- Daily challenge -----------------------------------------------------

TEST_F(EventSceneTest, DailyEventPaysOnceAndShowsTheDaysChest)
{
    // No coins and four bones, so the bone count must change and the coins must stay hidden.
    dailyChallenge(true, 0, 4);
    BGameManager* game = BGameManager::sharedBManager();
    const int bones = game->getBoneCount();
    EventLayer* layer = showEvent(5, 3);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(game->getBoneCount(), bones + 4);
    EXPECT_TRUE(DailyChallengeManager::sharedDailyChallengeManager()->hasBeenRewarded());
    EXPECT_EQ(layer->label("progressLbl")->getString(), " 3/3");
    pf::Node* container = layer->getChallengeCompletedContainer();
    // The smoke belongs to the first part and is there at once; the chest is added only with the
    // second part.
    EXPECT_NE(container->getChildByTag(EventLayer::kSmokeTag), nullptr);
    EXPECT_EQ(container->getChildByTag(EventLayer::kChestTag), nullptr);

    pf::test::run(2.4f, kFrame);
    EXPECT_FALSE(layer->label("progressLbl")->isVisible());
    EXPECT_FALSE(layer->node("rewardC1")->isVisible()) << "no coins";
    EXPECT_TRUE(layer->node("rewardC2")->isVisible());
    // A single amount takes the place of the progress text, which is hidden by then.
    EXPECT_EQ(layer->node("rewardC2")->getPosition(), layer->label("progressLbl")->getPosition());
    auto* chest = dynamic_cast<pf::Sprite*>(container->getChildByTag(EventLayer::kChestTag));
    ASSERT_NE(chest, nullptr) << "day 1 shows its reward picture";
    EXPECT_TRUE(spriteShows(chest, "dailychallenge-reward-1.png"));

    // The chain's daily event after the widget's one pays nothing more.
    layer = showEvent(5, 4);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(game->getBoneCount(), bones + 4);
}

// What the won day's rewards pay and which amounts the second part shows.
struct DailyRewardCase {
    const char* name;
    int c1;
    int c2;
    int puzzle;
    // Pieces owned before the win; with 11, the one won completes the puzzle.
    int piecesBefore;
    const char* shown;      // the reward nodes shown, in this order: rewardC1 rewardC2 rewardPuzzle
    const char* atProgress; // the amount moved to the progress text's place, if any
};

// Coins alone move to the progress text's place, while coins with bones keep their own places. A
// shark piece shows its icon without being moved, and the twelfth (11 + 1) hides it.
const DailyRewardCase kDailyRewards[] = {
    {"CoinsOnly", 30, 0, 0, 0, "rewardC1", "rewardC1"},
    {"CoinsAndBones", 30, 2, 0, 0, "rewardC1 rewardC2", ""},
    {"NoReward", 0, 0, 0, 0, "", ""},
    {"ASharkPiece", 0, 0, 1, 3, "rewardPuzzle", ""},
    {"TheTwelfthSharkPieceHidesItsIcon", 0, 0, 1, 11, "", ""},
};

// GoogleTest finds this by the type's namespace and prints the row's name instead of its raw
// bytes, so it must stay in the same namespace as the struct.
void PrintTo(const DailyRewardCase& c, std::ostream* out)
{
    *out << c.name;
}

class DailyReward : public gametest::EndOfRunFixture, public testing::WithParamInterface<DailyRewardCase> {};

TEST_P(DailyReward, PaysTheDaysRewardAndShowsOnlyWhatItHolds)
{
    const DailyRewardCase& c = GetParam();
    BGameManager* game = BGameManager::sharedBManager();
    for (int i = 0; i < c.piecesBefore; ++i)
        game->addPiecesShark();
    dailyChallenge(true, c.c1, c.c2, c.puzzle);
    // The counters are read after the challenge is won and before the event opens, because the
    // reward is paid while the event is built.
    const int coins = game->getCoinCount();
    const int bones = game->getBoneCount();
    EventLayer* layer = showEvent(5, 3);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(game->getCoinCount(), coins + c.c1);
    EXPECT_EQ(game->getBoneCount(), bones + c.c2);
    EXPECT_EQ(game->getNbPiecesShark().size(), static_cast<std::size_t>(c.piecesBefore + c.puzzle));

    pf::test::run(2.4f, kFrame);
    // Taken after 2.4 s, when the second part has decided which rewards to show; taken earlier it
    // would still describe the first part.
    const bimtest::ShownNodes shown(layer);
    std::string names;
    // Joins the shown names with spaces, in the order the table uses: coins and bones give
    // "rewardC1 rewardC2".
    for (const char* name : {"rewardC1", "rewardC2", "rewardPuzzle"})
        if (shown.shows(layer->node(name))) names += (names.empty() ? "" : " ") + std::string(name);
    EXPECT_EQ(names, c.shown) << shown;
    // An empty name means that no amount is moved, so there is no position to compare.
    if (*c.atProgress) {
        EXPECT_EQ(layer->node(c.atProgress)->getPosition(), layer->label("progressLbl")->getPosition());
    }
    if (c.c1 > 0) {
        // The amount is in the child with tag 0, with a space in front: 30 coins read " 30".
        EXPECT_TRUE(shown.withText(" " + std::to_string(c.c1)).shows(layer->node("rewardC1")->getChildByTag(0)));
    }
}

INSTANTIATE_TEST_SUITE_P(Daily, DailyReward, testing::ValuesIn(kDailyRewards),
                         [](const testing::TestParamInfo<DailyRewardCase>& info) {
                             return std::string(info.param.name);
                         });

// Builds a real streak by winning four days and then the fifth, since the treasure depends on the
// days counted by the manager.
TEST_F(EventSceneTest, FromTheFifthStreakDayTheTreasureOpensASecondAfterItShows)
{
    dailyChallenge(false);
    DailyChallengeManager* daily = DailyChallengeManager::sharedDailyChallengeManager();
    // Three increments reach the goal of 3 that the fixture's table sets.
    auto collect = [] {
        for (int i = 0; i < 3; ++i)
            pf::NotificationCenter::shared()->postNotification(
                DailyChallengeManager::kDailyChallengeIncrementNotification, pf::Integer::create(0));
    };
    // Four won days in a row, each ended by its midnight.
    while (daily->getDayCumulated() < 5) {
        collect();
        // Returns from the test on failure; otherwise a day that is never won could keep the loop
        // going for ever.
        ASSERT_TRUE(daily->isCompleted());
        // One minute past the end of the day lands early in the next one, so no day is skipped and
        // the streak goes on.
        pf::test::Clock::advance(daily->getTimeLeftInSeconds() + 60.0);
        daily->updateData();
    }
    // The fifth day is won but not ended, so the event that opens shows day five.
    collect();
    ASSERT_TRUE(daily->isCompleted());
    EventLayer* layer = showEvent(5, 3);
    ASSERT_NE(layer, nullptr);
    pf::Node* container = layer->getChallengeCompletedContainer();
    // At 2.35 s the chest has just come up, still closed and without its interior.
    pf::test::run(2.35f, kFrame);
    auto* chest = dynamic_cast<pf::Sprite*>(container->getChildByTag(EventLayer::kChestTag));
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(spriteShows(chest, "dailychallenge-treasure-close.png"));
    EXPECT_TRUE(chest->getChildren().empty());
    // At 3.4 s, a second after it appeared, the same sprite shows the open picture and has gained
    // one child, which is fully opaque 0.25 s later.
    pf::test::run(1.05f, kFrame);
    EXPECT_TRUE(spriteShows(chest, "dailychallenge-treasure-open.png"));
    ASSERT_EQ(chest->getChildren().size(), 1u) << "the interior";
    pf::test::run(0.25f, kFrame);
    EXPECT_EQ(static_cast<pf::Sprite*>(chest->getChildren().front())->getOpacity(), 255);
}

} // namespace
