// The results screen: where its play button leads, the numbers once the
// entering transition has finished, the coin-doubler block, buying the
// promoted item (with the nearest-pack popup when short), store purchases
// seen while it is up, leaving the stage, and the ranking strip fed by the
// scripted cloud service.
#include "Scenes/ResultsScene/ResultsScene.h"

#include "App/BGameManager.h"
#include "Economy/InAppData.h"
#include "Economy/InAppManager.h"
#include "Economy/ItemData.h"
#include "Economy/ItemState.h"
#include "Scenes/Cells/MiniRankingCell.h"
#include "../EventScene/EndOfRunFixture.h"
#include "Scenes/EventScene/EventScene.h"
#include "Scenes/Popup/CreditsPush/CreditsPushPopup.h"
#include "Scenes/Popup/InAppSuccess/InAppSuccessPopup.h"
#include "Scenes/ResultsScene/BNodeRGBA.h"
#include "Scenes/ResultsScene/ResultsLayer.h"
#include "../ShopScene/ShopFixture.h"
#include "KZPopup.h"
#include "Social/UsersManager.h"

#include "pf/events/NotificationCenter.h"
#include "pf/lists/TableView.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"
#include "pf/platform/SpriteFrameCache.h"
#include "pf/scene/Director.h"
#include "pf/test/Frame.h"
#include "support/ShownNodes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gametest::kFrame;

// Replaces the running scene with a new results screen and steps one frame before checking that
// the running scene is the one made here. Returns null when creation fails or another scene is
// running, so callers assert on the result before using it.
ResultsLayer* showResults()
{
    ResultsScene* scene = ResultsScene::create();
    if (!scene) return nullptr;
    pf::Director::shared()->replaceScene(scene);
    pf::test::step(kFrame);
    return dynamic_cast<ResultsScene*>(pf::Director::shared()->getRunningScene()) == scene ? scene->getResultsLayer()
                                                                                           : nullptr;
}

// ---- Where play leads ------------------------------------------------------

struct PlayCase {
    // Becomes the last part of the generated test name, so each row needs its own, made of
    // letters, digits or underscores only.
    const char* name;
    bool milestones;
    bool newBest;
    bool friendBeaten;
    bool missionsDone;
    bool dailyWon;
    // Compared with the event's type after leaving. A negative value means no event may open at
    // all.
    int next; // the event's type, or -1 for the game scene
};

// Each row clears the flag that won in the row above and keeps the lower ones set. Row two drops
// milestones but leaves new best, friend, missions and daily pending, and still expects 3. This
// pins down the order of precedence, not just the reaction to a single flag. A new kind of event
// needs its flag set in every row above its own.
const PlayCase kPlay[] = {
    {"MilestonesFirst", true, true, true, true, true, 6},
    {"NewBestBeforeTheFriend", false, true, true, true, true, 3},
    {"FriendBeforeMissions", false, false, true, true, true, 1},
    {"MissionsBeforeTheDaily", false, false, false, true, true, 4},
    {"DailyLast", false, false, false, false, true, 5},
    {"NothingPendingGoesHome", false, false, false, false, false, -1},
};

class ResultsPlay : public gametest::EndOfRunFixture, public testing::WithParamInterface<PlayCase> {};

// Puts the pending state in place first, then shows the screen and leaves it, and looks at which
// scene runs one frame later.
TEST_P(ResultsPlay, PlayOpensTheFirstPendingEvent)
{
    const PlayCase& c = GetParam();
    BGameManager* game = BGameManager::sharedBManager();
    missions(c.missionsDone);
    dailyChallenge(c.dailyWon);
    // One entry in the reward list is what makes milestones pending. The amounts in it are not
    // checked here.
    if (c.milestones) {
        Milestone::MilestonesReward reward;
        reward.coins = 100;
        reward.milestoneId = 1;
        reward.distance = 500;
        game->getMilestoneRewards()->push_back(reward);
    }
    game->setIsNewBestScore(c.newBest);
    if (c.friendBeaten) beatenFriend("Alice", "555");

    ResultsLayer* layer = showResults();
    ASSERT_NE(layer, nullptr);
    // Calls the play handler directly instead of tapping, so the test need not wait for the button
    // to appear.
    layer->closeEventAction(nullptr);
    pf::test::step(kFrame);
    // The flag lives on the shared game manager. It is cleared before the checks because both the
    // early return and a failing ASSERT below would skip a reset placed at the end.
    game->setIsNewBestScore(false);
    if (c.next < 0) {
        EXPECT_TRUE(runningGame());
        return;
    }
    EventScene* next = runningEvent();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getEventType(), c.next);
    // The same origin value is expected whichever of the five event types was opened.
    EXPECT_EQ(next->getEventFrom(), 4);
}

// The lambda names each instance after its row, as in
// Results/ResultsPlay.PlayOpensTheFirstPendingEvent/DailyLast, so a failure shows the broken step
// of the order.
INSTANTIATE_TEST_SUITE_P(Results, ResultsPlay, testing::ValuesIn(kPlay),
                         [](const testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

// ---- The screen on the social stage ---------------------------------------

class ResultsSceneTest : public gametest::EndOfRunFixture {
protected:
    // Asks the layer for its row count as the table would. The count includes rows without an
    // entry, such as an invite or a separator, so it can be larger than the ranking list.
    static unsigned int rows(ResultsLayer* layer) { return layer->numberOfCellsInTableView(layer->getTableView()); }
    // Asks the layer to supply the cell for a row. A cell that comes back without a parent is
    // added to the running scene, so it sits in the node tree while the test looks at it. The
    // result is null when the cell is of another class.
    MiniRankingCell* row(ResultsLayer* layer, unsigned int r)
    {
        auto* cell = dynamic_cast<MiniRankingCell*>(layer->tableCellAtIndex(layer->getTableView(), r));
        if (cell && !cell->getParent()) pf::Director::shared()->getRunningScene()->addChild(cell);
        return cell;
    }
    // Ten leaders, then the window from `windowRank` on (two entries).
    void worldOf(int windowRank)
    {
        // Builds the reply as JSON text. For worldOf(57) the positions are 1 to 10, then 57 and
        // 58. Ids run from 100 to 110 and end with 200, and distances fall from 2000 in steps of
        // 10 to 1900, then drop to 1. The tests pick player distances that land in chosen gaps of
        // this list.
        std::string entries = "[";
        for (int i = 0; i < 11; ++i)
            entries += "{\"position\": " + std::to_string(i < 10 ? i + 1 : windowRank) +
                       ", \"data\": {\"auid\": " + std::to_string(100 + i) +
                       ", \"maxDistance\": " + std::to_string(2000 - i * 10) + "}},";
        // The loop leaves a comma after each of its entries, so this last one is written apart,
        // without a comma, and closes the array.
        entries +=
            "{\"position\": " + std::to_string(windowRank + 1) + ", \"data\": {\"auid\": 200, \"maxDistance\": 1}}]";
        world(entries);
    }
};

TEST_F(ResultsSceneTest, NumbersAfterTheTransitionAndTheRunsAnalytics)
{
    BGameManager* game = BGameManager::sharedBManager();
    game->setLevel(3);
    ResultsLayer* layer = showResults();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getDistanceLbl()->getString(), std::to_string(game->getDistance()));
    EXPECT_EQ(layer->label("distanceLblBis")->getString(), layer->getDistanceLbl()->getString());
    EXPECT_EQ(layer->getCreditsGainedLbl()->getString(), std::to_string(game->getCurrentCoinCount()));
    EXPECT_EQ(layer->label("nbCredits")->getString(), std::to_string(game->getCoinCount()));
    // The texts are already set after the first frame. Only the opacity is still on its way, so
    // the two are checked at different times.
    EXPECT_EQ(layer->getDistanceLbl()->getOpacity(), 0) << "fading in";
    pf::test::run(1.1f, kFrame);
    EXPECT_EQ(layer->getDistanceLbl()->getOpacity(), 255);
    // The second distance label carries the same text but stops at 50 where the main one reaches
    // 255.
    EXPECT_EQ(layer->label("distanceLblBis")->getOpacity(), 50);
    EXPECT_EQ(layer->sprite("imgSecondCoin")->getOpacity(), 0) << "no doubler owned";

    // No frame is stepped between adding coins and reading the label, so the refresh has to happen
    // inside the call. The refreshed text starts with a space and the first one does not: a total
    // of 107 would read "107" at first and " 107" afterwards.
    game->addCoins(7);
    EXPECT_EQ(layer->label("nbCredits")->getString(), " " + std::to_string(game->getCoinCount()));
    auto* totals = dynamic_cast<BNodeRGBA*>(layer->node("coinsTotal"));
    ASSERT_NE(totals, nullptr);
    EXPECT_TRUE(totals->isCascadeOpacityEnabled()) << "a fade of the group reaches the totals";
}

// Covers both conditions of the block: level 2 is too low, level 3 is enough, and owning the
// doubler hides it at either level 3 or 9. The second coin depends on ownership alone.
TEST_F(ResultsSceneTest, TheDoublerBlockByLevelAndOwnership)
{
    const struct {
        int level;
        bool owned;
        bool blockShown;
    } cases[] = {{2, false, false}, {3, false, true}, {3, true, false}, {9, true, false}};
    BGameManager* game = BGameManager::sharedBManager();
    for (const auto& c : cases) {
        game->setLevel(c.level);
        game->setHasPermanentCoinsDoubler(c.owned);
        // A new screen is built for each case, after the level and the ownership have been set.
        ResultsLayer* layer = showResults();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->node("x2TicketBlock")->isVisible(), c.blockShown) << c.level << " " << c.owned;
        // The block's visibility is right from the first frame, while the second coin needs this
        // time to reach full opacity.
        pf::test::run(0.3f, kFrame);
        EXPECT_EQ(layer->sprite("imgSecondCoin")->getOpacity(), c.owned ? 255 : 0) << c.level << " " << c.owned;
    }
    // Ownership is kept on the shared manager, so it is put back for whatever runs next.
    game->setHasPermanentCoinsDoubler(false);
}

TEST_F(ResultsSceneTest, PlayPressedTwiceLeavesOnceAndAClosingPopupReArmsIt)
{
    ResultsLayer* layer = showResults();
    ASSERT_NE(layer, nullptr);
    pf::test::run(2.5f, kFrame); // the button has popped in
    tapOn(layer->item("btPlay"));
    EXPECT_TRUE(layer->isLeaving());
    // Any popup closing posts this. The screen answers by clearing its leaving state and showing
    // the buttons again, otherwise a player returning from a popup could not press play.
    pf::NotificationCenter::shared()->postNotification(kz::KZPopup::kKZPopupOnCloseNotification);
    EXPECT_FALSE(layer->isLeaving());
    EXPECT_TRUE(layer->node("containerBoutons")->isVisible());
    layer->closeEventAction(nullptr);
    EXPECT_TRUE(layer->isLeaving());
    // A repeated call while already leaving. One frame later the game scene must be running as
    // after a single press.
    layer->closeEventAction(nullptr);
    pf::test::step(kFrame);
    EXPECT_TRUE(runningGame());
}

TEST_F(ResultsSceneTest, LeavingTheStageDropsTheObserversAndTheSheets)
{
    ResultsLayer* layer = showResults();
    ASSERT_NE(layer, nullptr);
    pf::NotificationCenter* centre = pf::NotificationCenter::shared();
    EXPECT_TRUE(centre->isObserving(layer, InAppManager::kProductPurchaseSucceededNotification));
    EXPECT_TRUE(centre->isObserving(layer, kz::KZPopup::kKZPopupOnCloseNotification));
    // Establishes that the sheet is loaded while the screen is up. Without this the null check
    // after leaving would prove nothing.
    EXPECT_NE(pf::SpriteFrameCache::shared()->spriteFrameByName("crown-1.png"), nullptr);
    // The extra reference keeps the layer alive once its scene is replaced. The checks below
    // therefore show that leaving the stage removes the observers, and not merely the layer's
    // destruction.
    layer->retain();
    layer->closeEventAction(nullptr);
    pf::test::step(kFrame);
    EXPECT_FALSE(centre->isObserving(layer, InAppManager::kProductPurchaseSucceededNotification));
    EXPECT_FALSE(centre->isObserving(layer, BGameManager::kRefreshGameScreensNotification));
    EXPECT_EQ(pf::SpriteFrameCache::shared()->spriteFrameByName("crown-1.png"), nullptr);
    EXPECT_EQ(pf::SpriteFrameCache::shared()->spriteFrameByName("car-1.png"), nullptr);
    // Destroyed, it leaves both listener lists (the harness fails on a dangling one).
    layer->release();
}

TEST_F(ResultsSceneTest, FriendsStripWithASessionInterleavesInviteRowsAndEveryEntryKeepsItsRow)
{
    logIn("900");
    // Places the player between the friends at 600 and 300, so the order by distance is 700, 600,
    // 450, 300, 100.
    BGameManager::sharedBManager()->setMaxDistance(450);
    friends(R"([
        {"facebook": {"nid": "11", "firstname": "A"}, "data": {"auid": 11, "maxDistance": 700}},
        {"facebook": {"nid": "12", "firstname": "B"}, "data": {"auid": 12, "maxDistance": 600}},
        {"facebook": {"nid": "13", "firstname": "C"}, "data": {"auid": 13, "maxDistance": 300}},
        {"facebook": {"nid": "14", "firstname": "D"}, "data": {"auid": 14, "maxDistance": 100}}
    ])");
    ResultsLayer* layer = showResults();
    ASSERT_NE(layer, nullptr);
    // Calls the friends callback by hand, so the strip is rebuilt from the scripted list at a
    // known moment.
    layer->UsersManager_getFriendsCallback();
    const std::size_t n = layer->getFriendsRank().size();
    ASSERT_EQ(n, 5u) << "the player and four friends";
    // Five entries and one invite row. Rows 0 to 2 show entries 0 to 2, row 3 invites, and rows 4
    // and 5 show entries 3 and 4. Code turning a row into an entry has to subtract the invite rows
    // above it.
    EXPECT_EQ(rows(layer), 6u);
    EXPECT_FALSE(layer->getLoginRow()->isVisible());
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(layer->getFriendsRank()[i]->getRank(UserData::kRankingFriends), static_cast<int>(i + 1));
    EXPECT_EQ(row(layer, 3)->getUser(), nullptr) << "row 3 invites";
    EXPECT_EQ(row(layer, 4)->getUser(), layer->getFriendsRank()[3]);
    EXPECT_EQ(row(layer, 2)->getUser()->getMaxDistance(), 450) << "the player, third by distance";
    EXPECT_TRUE(row(layer, 2)->getBackground()->getColor() == pf::Color3B(255, 180, 59)) << "own row";

    // The invite row does what the screen's invite button does.
    setOnline(false);
    // Drops the bridge calls recorded so far, so the single alert counted below comes from the
    // invite press. Being offline is what leads to the alert.
    pf::test::BridgePeer::shared()->clear();
    layer->MiniRankingCell_inviteFriends(row(layer, 3));
    EXPECT_EQ(sent("utils", "showAlert").size(), 1u);
}

TEST_F(ResultsSceneTest, WithoutASessionTheLoginRowShowsAndRowsMapStraightToTheEntries)
{
    ResultsLayer* layer = showResults();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getLoginRow()->isVisible());
    // No invite row is mixed in without a session, so row and entry indexes are equal.
    EXPECT_EQ(rows(layer), layer->getFriendsRank().size());
    EXPECT_FLOAT_EQ(layer->getCellSize().height, 37.0f * BGameManager::sharedBManager()->getScale());

    // The login row belongs to the friends view. Switching to the world view has to hide it even
    // though there is still no session.
    layer->switchRankingView(UserData::kRankingWorld);
    EXPECT_FALSE(layer->getLoginRow()->isVisible());
    EXPECT_TRUE(layer->item("btRankingWorld")->isSelected());
    EXPECT_FALSE(layer->item("btRankingFriends")->isSelected());
}

TEST_F(ResultsSceneTest, WorldStripSeparatesTheTopTenFromTheWindowAndForcesOneRefresh)
{
    logIn("900");
    // Gives the player an id that does not occur in the scripted reply, so the list has to add the
    // player to the twelve entries it received.
    UsersManager::sharedManager()->BGameSaveDocument_onAUIDChange("77");
    // Five metres sorts the player between the window's entries of 1900 and 1.
    BGameManager::sharedBManager()->setMaxDistance(5);
    worldOf(57);
    ResultsLayer* layer = showResults();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(runUntilIdle());
    layer->switchRankingView(UserData::kRankingWorld);
    ASSERT_EQ(layer->getWorldRank().size(), 13u) << "eleven leaders and window, one more, the player";
    // Thirteen entries and one separator, placed where the positions jump from 10 to 57. From
    // there on a row is one ahead of its entry, so entry 10 is found in row 11.
    EXPECT_EQ(rows(layer), 14u);
    EXPECT_EQ(row(layer, 10)->getUser(), nullptr) << "the separator";
    EXPECT_TRUE(row(layer, 10)->getViewSeparator()->isVisible());
    EXPECT_EQ(row(layer, 11)->getUser()->getRank(UserData::kRankingWorld), 57);
    EXPECT_EQ(row(layer, 12)->getUser(), UsersManager::sharedManager()->getPlayer()) << "5 m, before the 1 m entry";
    EXPECT_EQ(row(layer, 12)->getUser()->getRank(UserData::kRankingWorld), 58);
    // The reply gave this entry position 58. The player sorted in above it takes that rank and
    // moves it down by one.
    EXPECT_EQ(row(layer, 13)->getUser()->getRank(UserData::kRankingWorld), 59);

    // Positions now run 1 to 12 without a break, so the separator goes and rows match entries
    // again.
    worldOf(11);
    layer->UsersManager_getRankingCallback();
    EXPECT_EQ(rows(layer), 13u) << "no gap, no separator";

    // The player sorted to entry 10 with a gap asks again once, however many replies follow.
    worldOf(57);
    // Lets requests already under way finish before the count is taken, so they are not mistaken
    // for the forced refresh.
    ASSERT_TRUE(runUntilIdle());
    const std::size_t refreshes = callsOf("getRanking").size();
    // The tenth leader has 1910 and the first window entry 1900, so 1905 puts the player at index
    // 10, directly after the leaders and before the gap.
    BGameManager::sharedBManager()->setMaxDistance(1905);
    UsersManager::sharedManager()->getPlayer()->setMaxDistance(1905);
    // Each reply finds the same situation again. If the screen asked afresh every time, a reply
    // would trigger a request and the request another reply, without end.
    for (int reply = 0; reply < 3; ++reply)
        layer->UsersManager_getRankingCallback();
    EXPECT_EQ(layer->getWorldRank()[10], UsersManager::sharedManager()->getPlayer());
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(callsOf("getRanking").size(), refreshes + 1);
}

// ---- Buying on the shop stage ----------------------------------------------

class ResultsShop : public ShopFixture {
protected:
    // Which faces of the strip/item switch the screen shows, by designer name.
    static std::string switchesShown(ResultsLayer* layer)
    {
        // Reads the state at the moment of the call, so it has to be called again after each
        // change. The result is empty when neither face shows, and would be "btSwitch btSwitch2"
        // if both did.
        const bimtest::ShownNodes shown(layer);
        std::string names;
        for (const char* name : {"btSwitch", "btSwitch2"})
            if (shown.shows(layer->button(name))) names += (names.empty() ? "" : " ") + std::string(name);
        return names;
    }
    void SetUp() override
    {
        // The base fixture comes first and the framework is started before the game. Level 5 is
        // above the level 3 threshold, so screens built by the tests can promote an item.
        ShopFixture::SetUp();
        gametest::startFramework();
        start();
        game->setLevel(5);
    }
    // A results screen promoting an item to buy with coins.
    ResultsLayer* withCoinItem()
    {
        // The promoted item can differ from one screen to the next, so screens are built until one
        // offers an item with a next state that is paid in coins. The balance is refilled on each
        // try. After 50 tries the result is null and the calling test fails on its assertion.
        for (int attempt = 0; attempt < 50; ++attempt) {
            setCoins(100000);
            ResultsLayer* layer = showResults();
            if (!layer) return nullptr;
            ItemData* item = layer->getPushedItem();
            if (item && item->getNextState() && item->isBuyingWithCredits()) return layer;
        }
        return nullptr;
    }
};

TEST_F(ResultsShop, BelowLevelThreeNothingIsPromotedAndNoSwitchShows)
{
    game->setLevel(2);
    // Plenty of coins, so that only the level can be the reason for promoting nothing.
    setCoins(100000);
    ResultsLayer* layer = showResults();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getPushedItem(), nullptr);
    EXPECT_EQ(switchesShown(layer), "");
    // Runs past the 2.5 seconds after which a panel would slide in by itself.
    pf::test::run(3.0f, kFrame);
    EXPECT_FALSE(layer->isItemPanelShown());
    EXPECT_EQ(switchesShown(layer), "");
}

TEST_F(ResultsShop, ThePromotedItemIsBoughtOnceAndTheStripSlidesBack)
{
    ResultsLayer* layer = withCoinItem();
    ASSERT_NE(layer, nullptr) << "the sample catalogue promotes a coin item to a rich player";
    ItemData* item = layer->getPushedItem();
    // Read before buying, because the purchase can change what the item's next state is.
    const int price = item->getNextState()->getCreditsRequired();
    EXPECT_EQ(layer->button("btBuy")->getTitleForState(pf::kControlStateNormal), " " + std::to_string(price));
    // An item paid in coins shows the buy button and keeps the key button hidden.
    EXPECT_TRUE(layer->button("btBuy")->isVisible());
    EXPECT_FALSE(layer->button("btKey")->isVisible());
    EXPECT_EQ(switchesShown(layer), "btSwitch");
    pf::test::run(2.6f, kFrame);
    EXPECT_TRUE(layer->isItemPanelShown()) << "the panel slides in by itself at 2.5 s";
    EXPECT_EQ(switchesShown(layer), "btSwitch2") << "the way back";

    const int coins = game->getCoinCount();
    layer->buyItemAction(layer->button("btBuy"), pf::kControlEventTouchUpInside);
    EXPECT_TRUE(layer->isItemBought());
    EXPECT_EQ(switchesShown(layer), "") << "nothing left to switch to";
    EXPECT_EQ(game->getCoinCount(), coins - price);
    // The item stays on the panel until the strip returns, so the button can be pressed again. The
    // bought state has to stop a second charge.
    layer->buyItemAction(layer->button("btBuy"), pf::kControlEventTouchUpInside);
    EXPECT_EQ(game->getCoinCount(), coins - price) << "a second press does nothing";
    pf::test::run(1.0f, kFrame);
    EXPECT_FALSE(layer->isItemPanelShown()) << "0.9 s later the strip comes back";
}

TEST_F(ResultsShop, ShortOfCoinsOpensTheNearestPackForTheFullPriceAndAPurchaseClosesIt)
{
    ResultsLayer* layer = withCoinItem();
    ASSERT_NE(layer, nullptr);
    const int price = layer->getPushedItem()->getNextState()->getCreditsRequired();
    // One coin short is the smallest shortfall. With a price of 500 the player holds 499, and the
    // popup must be asked for 500 and not for 1.
    setCoins(price - 1);
    layer->buyItemAction(layer->button("btBuy"), pf::kControlEventTouchUpInside);
    CreditsPushPopup* popup = layer->getCreditsPushPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), layer);
    EXPECT_EQ(popup->getCreditsPrice(), price) << "the full price, not the shortfall";
    EXPECT_EQ(popup->getCreditType(), kCreditsShopTypeCoins);
    const auto events = eventsSince();
    EXPECT_NE(std::find(events.begin(), events.end(), 180000 + 51), events.end());
    EXPECT_FALSE(layer->isItemBought());
    pf::test::step(kFrame);

    ASSERT_NE(popup->getPack(), nullptr);
    const std::string product = popup->getPack()->getProductId();
    // Lets the success popup appear. The next test sets the same flag to true and expects none.
    game->setPopupCoinsDoublerHasDisplayed(false);
    bought(product, "T1");
    answer("consumeSucceededCallback");
    EXPECT_EQ(layer->getCreditsPushPopup(), nullptr);
    EXPECT_FALSE(layer->node("coinsTotal")->isVisible()) << "hidden under the success popup";
    InAppSuccessPopup* success = nullptr;
    // The success popup is a child of the running scene, while the pack popup was a child of the
    // layer, so the search goes through the scene.
    for (pf::Node* child : pf::Director::shared()->getRunningScene()->getChildren())
        if (auto* shown = dynamic_cast<InAppSuccessPopup*>(child)) success = shown;
    ASSERT_NE(success, nullptr);
    // Closing the success popup brings the coin totals back. By then the flag cleared above has
    // been set again.
    success->closePopup();
    EXPECT_TRUE(layer->node("coinsTotal")->isVisible());
    EXPECT_TRUE(game->getPopupCoinsDoublerHasDisplayed());
}

TEST_F(ResultsShop, APopupClosedByThePlayerIsNeverClosedAgainAndSeenSuccessIsNotShownTwice)
{
    ResultsLayer* layer = withCoinItem();
    ASSERT_NE(layer, nullptr);
    setCoins(0);
    layer->buyItemAction(layer->button("btBuy"), pf::kControlEventTouchUpInside);
    CreditsPushPopup* popup = layer->getCreditsPushPopup();
    ASSERT_NE(popup, nullptr);
    pf::test::step(kFrame);
    ASSERT_NE(popup->getPack(), nullptr);
    // Copied into a string of its own, since the popup and its pack may be gone once it is closed.
    const std::string product = popup->getPack()->getProductId();
    popup->closePopup();
    pf::test::step(kFrame);
    EXPECT_EQ(layer->getCreditsPushPopup(), nullptr) << "forgotten once it is gone";

    game->setPopupCoinsDoublerHasDisplayed(true);
    // The purchase arrives after its popup has gone. The layer must have dropped its pointer by
    // now, or it would close a popup that no longer exists.
    bought(product, "T2");
    answer("consumeSucceededCallback");
    for (pf::Node* child : pf::Director::shared()->getRunningScene()->getChildren())
        EXPECT_EQ(dynamic_cast<InAppSuccessPopup*>(child), nullptr);
    // With no success popup on top, the totals have no reason to be hidden.
    EXPECT_TRUE(layer->node("coinsTotal")->isVisible());
}

TEST_F(ResultsShop, TheDoublerPurchaseOnlyHidesItsBlock)
{
    ResultsLayer* layer = showResults();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->node("x2TicketBlock")->isVisible());
    // The block goes on the purchase alone. No consume answer follows here, unlike the coin packs
    // above.
    bought(ResultsLayer::kDoublerProduct, "T3");
    EXPECT_FALSE(layer->node("x2TicketBlock")->isVisible());
    EXPECT_TRUE(layer->node("coinsTotal")->isVisible());
}

} // namespace
