/*
 * Checks the ranking popup at two levels: first the static arithmetic that turns table rows into
 * list entries, then the live popup on a scene. The live tests set up the session and the cloud
 * replies, open the popup, and read rows by asking it for cells as its table would. Later events
 * reach it through new replies, posted notifications or direct calls to its callbacks. What it
 * asks of the platform, such as alerts, login and the load indicator, is read from the recorded
 * bridge messages, which are cleared first where earlier traffic would blur a count. The fixture
 * holds a reference to the popup, so it can still be examined after closing.
 */
#include "Scenes/RankingView/RankingView.h"

#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "Social/UsersManager.h"
#include "Scenes/Cells/RankingCell.h"
#include "../Cells/SocialFixture.h"
#include "Scenes/FriendsScene/FriendsLayer.h"
#include "cloud/KZCloudCall.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudRequest.h"

#include "pf/base/Dictionary.h"
#include "pf/base/String.h"
#include "pf/events/NotificationCenter.h"
#include "pf/lists/TableView.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using gametest::kFrame;

// Every entry gets exactly one row, and invite rows sit only where the
// popup puts them: every fourth row with the session open, never closed.
TEST(RankingViewRows, FriendsRowsShowEveryEntryOnce)
{
    for (bool open : {true, false}) {
        // Running every length from 0 to 60 crosses the change from short to longer lists and each
        // remainder of the grouping by four.
        for (std::size_t n = 0; n <= 60; ++n) {
            SCOPED_TRACE(testing::Message() << "n " << n << (open ? " open" : " closed"));
            const unsigned int rows = RankingView::friendsRowCount(n, open);
            std::set<long> shown;
            for (unsigned int r = 0; r < rows; ++r) {
                const long entry = RankingView::friendsEntryForRow(r, n, open);
                // A negative entry marks a row that shows no user; with the session closed there
                // must be none.
                if (entry < 0) {
                    EXPECT_TRUE(open) << "invite row " << r;
                    // Past the list only in a short list's closing invite row.
                    EXPECT_TRUE((r + 1) % 4 == 0 || (n + 1 <= 7 && r == n)) << "invite row " << r;
                    continue;
                }
                // Inserting fails on a repeat, so this catches an entry shown twice, and the size
                // check after the loop catches one left out.
                EXPECT_TRUE(shown.insert(entry).second) << "entry " << entry << " twice";
            }
            EXPECT_EQ(shown.size(), n);
        }
    }
    struct Case {
        std::size_t n;
        unsigned int rows;
    };
    // The short lists end with an invite row; longer ones agree with n + (n + 1)/4 where it shows everyone.
    const Case cases[] = {{1, 2}, {3, 4}, {6, 7}, {7, 9}, {9, 11}, {10, 13}, {13, 17}, {14, 18}, {26, 34}};
    // Ten entries show where the plain formula falls short. Three blocks of three entries and an
    // invite take 12 rows and hold nine entries, so the tenth needs row 13, while 10 + 11/4 gives
    // only 12.
    for (const Case& c : cases)
        EXPECT_EQ(RankingView::friendsRowCount(c.n, true), c.rows) << c.n;
    EXPECT_EQ(RankingView::friendsEntryForRow(3, 7, true), -1);
    // Row 8 has the invite rows 3 and 7 before it, so it shows entry 8 - 2 = 6, the last of seven.
    EXPECT_EQ(RankingView::friendsEntryForRow(8, 7, true), 6);
    // Without invites a row number is the entry number, even at row 3.
    EXPECT_EQ(RankingView::friendsEntryForRow(3, 4, false), 3);
}

TEST(RankingViewRows, WorldRowsSkipOnlyTheSeparator)
{
    // Ten entries fill rows 0 to 9, the separator takes row 10, and each row after it shows the
    // entry one lower, so row 11 gives entry 10. Without a separator the numbers match throughout.
    EXPECT_EQ(RankingView::worldEntryForRow(9, true), 9);
    EXPECT_EQ(RankingView::worldEntryForRow(10, true), -1);
    EXPECT_EQ(RankingView::worldEntryForRow(11, true), 10);
    EXPECT_EQ(RankingView::worldEntryForRow(10, false), 10);
}

// Shared by the tests that need a real popup; it owns one reference to that popup between open and
// TearDown.
class RankingViewTest : public gametest::SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        // Empty lists are the starting replies for both calls, so a test that supplies no records
        // sees only what the popup adds itself.
        answer("getFriends", "[]");
        answer("getRanking", "[]");
    }
    void TearDown() override
    {
        // Tests that destroy the popup themselves clear the field, which keeps this from releasing
        // it twice.
        if (popup) popup->release();
        SocialFixture::TearDown();
    }

    // Gives null if the factory fails or returns some other popup class. Session and distances
    // that the first list should reflect must be set before this call.
    RankingView* open()
    {
        kz::KZPopup* created = RankingView::createRankingView();
        popup = dynamic_cast<RankingView*>(created);
        if (!popup) return nullptr;
        popup->retain();
        popup->appearInView(scene);
        pf::test::step(kFrame);
        return popup;
    }

    // A row as the table builds it, kept on the stage like the table's own.
    RankingCell* row(unsigned int r) const
    {
        // Asks the popup for the cell directly, so rows outside the visible part of the table can
        // be checked too. Adding a parentless cell to the scene keeps it alive; one that already
        // has a parent is left where it is. Gives null if the cell is of another class.
        auto* cell = dynamic_cast<RankingCell*>(popup->tableCellAtIndex(popup->getTableView(), r));
        if (cell && !cell->getParent()) scene->addChild(cell);
        return cell;
    }

    // Seven friends who play, best distances 700..100, plus one who does not.
    void sevenFriends()
    {
        // The last friend has no "data" block, so he counts as not playing and must not appear in
        // the ranking.
        friends(R"([
            {"facebook": {"nid": "11", "firstname": "A"}, "data": {"auid": 11, "maxDistance": 700, "currentLevel": 4}},
            {"facebook": {"nid": "12", "firstname": "B"}, "data": {"auid": 12, "maxDistance": 600}},
            {"facebook": {"nid": "13", "firstname": "C"}, "data": {"auid": 13, "maxDistance": 500}},
            {"facebook": {"nid": "14", "firstname": "D"}, "data": {"auid": 14, "maxDistance": 400}},
            {"facebook": {"nid": "15", "firstname": "E"}, "data": {"auid": 15, "maxDistance": 300}},
            {"facebook": {"nid": "16", "firstname": "F"}, "data": {"auid": 16, "maxDistance": 200}},
            {"facebook": {"nid": "17", "firstname": "G"}, "data": {"auid": 17, "maxDistance": 100}},
            {"facebook": {"nid": "18", "firstname": "Nope"}}
        ])");
    }

    RankingView* popup = nullptr;
};

TEST_F(RankingViewTest, FriendsRowsAreFilledFromTheSharedRecords)
{
    logIn("900");
    // 450 m falls between the friends at 500 m and 400 m, which makes the player entry 3 and rank
    // 4.
    BGameManager::sharedBManager()->setMaxDistance(450);
    sevenFriends();
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(popup->getTableView(), nullptr);
    EXPECT_FALSE(popup->getLoginContainer()->isVisible());
    EXPECT_EQ(popup->getRankingTitle()->getString(), "RANKING_TITLE");
    EXPECT_TRUE(popup->getBtRankingFriends()->isSelected());

    // The player and seven friends: n = 8, ten rows, invites at 3 and 7.
    ASSERT_EQ(popup->getFriendsRank().size(), 8u);
    EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTableView()), 10u);
    const UserDataPtr player = UsersManager::sharedManager()->getPlayer();
    // The ranks are written into the users manager's own records.
    EXPECT_EQ(friendById("11")->getRank(UserData::kRankingFriends), 1);
    EXPECT_EQ(player->getRank(UserData::kRankingFriends), 4);

    RankingCell* first = row(0);
    ASSERT_NE(first, nullptr);
    // Comparing the pointers shows that the row uses the shared record and not a copy with equal
    // values.
    EXPECT_EQ(first->getUser(), friendById("11"));
    EXPECT_EQ(first->getNameLbl()->getString(), "A");
    EXPECT_EQ(first->getDistanceLbl()->getString(), "HOME_BESTSCORE : 700 m");
    EXPECT_EQ(first->getLevelLbl()->getString(), "4");
    EXPECT_EQ(first->getBackground()->getColor(), pf::Color3B(255, 255, 255));
    EXPECT_TRUE(first->getViewUser()->isVisible());

    RankingCell* invite = row(3);
    EXPECT_TRUE(invite->getViewInviteFriends()->isVisible());
    EXPECT_FALSE(invite->getViewUser()->isVisible());
    EXPECT_EQ(invite->getBackground()->getColor(), pf::Color3B(180, 242, 236));

    // Row 4 is entry 3: the player at 450 m, in his own orange.
    RankingCell* own = row(4);
    EXPECT_EQ(own->getUser(), player);
    EXPECT_EQ(own->getBackground()->getColor(), pf::Color3B(255, 180, 59));
    EXPECT_EQ(own->getNameLbl()->getColor(), pf::Color3B(255, 255, 255));
    // Row 9 comes after two invite rows, so it shows entry 7, the last of the eight: the friend at
    // 100 m.
    EXPECT_EQ(row(9)->getUser(), friendById("17"));
}

TEST_F(RankingViewTest, ClosedSessionShowsTheLoginPanelAndEveryEntry)
{
    // No login comes first, so the popup opens with the session closed.
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(popup->getLoginContainer()->isVisible());
    ASSERT_NE(popup->getConnectionCell(), nullptr);
    EXPECT_EQ(popup->getConnectionCell()->getParent(), popup->getLoginContainer());
    EXPECT_EQ(popup->getConnectionCell()->getTitleconnectionWordLbl()->getString(), " FBCONNECT_BUTTON");
    EXPECT_EQ(popup->getConnectionCell()->getNbCreditsLbl()->getString(), " 20");
    // One row per entry: no invite rows are added while the session is closed.
    EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTableView()), popup->getFriendsRank().size());
    EXPECT_EQ(row(0)->getUser(), UsersManager::sharedManager()->getPlayer());

    // The world tab hides the panel; the tags pick the list, others do nothing.
    popup->onSwitch(popup->getBtRankingWorld());
    EXPECT_EQ(popup->getRankingType(), UserData::kRankingWorld);
    EXPECT_FALSE(popup->getLoginContainer()->isVisible());
    EXPECT_EQ(popup->getRankingTitle()->getString(), "RANKING_WORLD_TITLE");
    EXPECT_TRUE(popup->getBtRankingWorld()->isSelected());
    EXPECT_FALSE(popup->getBtRankingFriends()->isSelected());
    // Tag 7 belongs to neither tab, so the switch must leave the world list in place.
    auto* stray = pf::MenuItemImage::create("tab-off.png", "tab-on.png");
    stray->setTag(7);
    popup->onSwitch(stray);
    EXPECT_EQ(popup->getRankingType(), UserData::kRankingWorld);
    popup->onSwitch(popup->getBtRankingFriends());
    EXPECT_TRUE(popup->getLoginContainer()->isVisible());
}

TEST_F(RankingViewTest, WorldRanksGoOnFromTheFirstKnownRankPastTheTopTenAndRefreshOnce)
{
    logIn("900");
    // Gives the player an id that none of the world entries below uses, so he is counted beside
    // them.
    UsersManager::sharedManager()->BGameSaveDocument_onAUIDChange("77");
    BGameManager::sharedBManager()->setMaxDistance(5);
    std::string entries = "[";
    // Places 1 to 10 are followed by a jump to 57, with distances falling by 10 m from 2000 to
    // 1900. The jump tells a rank taken from the reply apart from one merely counted on from ten.
    for (int i = 0; i < 11; ++i)
        entries += "{\"position\": " + std::to_string(i < 10 ? i + 1 : 57) +
                   ", \"data\": {\"auid\": " + std::to_string(100 + i) +
                   ", \"maxDistance\": " + std::to_string(2000 - i * 10) + "}},";
    entries += R"({"position": 58, "data": {"auid": 200, "maxDistance": 1}}])";
    world(entries);
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(runUntilIdle());
    // Taken once everything is quiet, so later calls can be counted against it.
    const std::size_t refreshes = callsOf("getRanking").size();

    const std::vector<UserDataPtr>& ranked = popup->getWorldRank();
    // Twelve entries from the reply plus the player.
    ASSERT_EQ(ranked.size(), 13u);
    EXPECT_EQ(ranked[9]->getRank(UserData::kRankingWorld), 10);
    // Index 10 is the first place past the top ten. It carries the 57 from the reply instead of
    // 11, and the next index goes on with 58.
    EXPECT_EQ(ranked[10]->getRank(UserData::kRankingWorld), 57);
    EXPECT_EQ(ranked[11]->getRank(UserData::kRankingWorld), 58);
    popup->switchRankingView(UserData::kRankingWorld);
    // Thirteen entries and the separator row, which sits at row 10 and pushes entry 10 down to row
    // 11.
    EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTableView()), 14u);
    EXPECT_TRUE(row(10)->getViewSeparator()->isVisible());
    EXPECT_EQ(row(11)->getUser(), ranked[10]);
    EXPECT_EQ(row(11)->getRankLbl()->getString(), "57");

    // The player (5 m) sorts last: no forced refresh. Once he sorts to entry
    // 10 the popup asks again at once, and only once however often.
    BGameManager::sharedBManager()->setMaxDistance(1905);
    // 1905 m lies between entry 9 at 1910 m and the old entry 10 at 1900 m, so the player lands
    // exactly at index 10. The same distance goes into the game manager and into his record.
    UsersManager::sharedManager()->getPlayer()->setMaxDistance(1905);
    // Calling the callback directly makes the popup rebuild its list without a reply from the
    // cloud.
    popup->UsersManager_getRankingCallback();
    EXPECT_EQ(popup->getWorldRank()[10], UsersManager::sharedManager()->getPlayer());
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(callsOf("getRanking").size(), refreshes + 1);
    // The player is still at index 10, so these two calls meet the same condition again and must
    // not send another request.
    popup->UsersManager_getRankingCallback();
    popup->UsersManager_getRankingCallback();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(callsOf("getRanking").size(), refreshes + 1);
}

TEST_F(RankingViewTest, LoginRowOfflineAlertsOnlyAndOnlineShowsTheIndicatorOverTheTable)
{
    ASSERT_NE(open(), nullptr);
    // Drops whatever opening the popup sent, so the counts below belong to the login row alone.
    pf::test::BridgePeer::shared()->clear();
    setOnline(false);
    popup->FacebookConnectionCell_connectToFbAction(popup->getConnectionCell());
    auto alerts = sent("utils", "showAlert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].params["title"].asString(), "ERROR_NETWORK");
    EXPECT_EQ(alerts[0].params["description"].asString(), "ERROR_NETWORK");
    EXPECT_EQ(alerts[0].params["buttonTitle"].asString(), "OK");
    // Offline the attempt ends at the alert: an indicator shown here would have no login whose
    // outcome could take it down.
    EXPECT_TRUE(sent("utils", "showLoadIndicator").empty());
    EXPECT_TRUE(sent("facebook", "loginWithUI").empty());

    setOnline(true);
    popup->FacebookConnectionCell_connectToFbAction(popup->getConnectionCell());
    EXPECT_EQ(sent("facebook", "loginWithUI").size(), 1u);
    auto shown = sent("utils", "showLoadIndicator");
    ASSERT_EQ(shown.size(), 1u);
    const Json::Value& look = shown[0].params;
    EXPECT_EQ(look["indicatorId"].asString(), "RankingLoad");
    EXPECT_FLOAT_EQ(look["margin"].asFloat(), 10.0f);
    // The colour parts travel as fractions, so 59 of 255 is expected as about 0.231.
    EXPECT_NEAR(look["color.r"].asFloat(), 59.0f / 255.0f, 1e-4);
    EXPECT_NEAR(look["indicatorColor.g"].asFloat(), 240.0f / 255.0f, 1e-4);
    // The scale is read back from the message because both expected offsets are divided by it, so
    // it has to be above zero first.
    const float g = look["scale"].asFloat();
    ASSERT_GT(g, 0.0f);
    const pf::Point origin = popup->getTableView()->convertToWorldSpace(pf::Point(0.0f, 0.0f));
    const pf::Size view = popup->getTableView()->getViewSize();
    // The horizontal offset runs from 240 to the middle of the table. The vertical one runs from
    // 160 to a point a quarter of the table's height above its origin and has the opposite sign,
    // so a lower point gives a larger value. Both are then divided by the scale.
    EXPECT_NEAR(look["xOffset"].asFloat(), (origin.x + view.width / 2.0f - 240.0f) / g, 1e-3);
    EXPECT_NEAR(look["yOffset"].asFloat(), (160.0f - origin.y - view.height / 4.0f) / g, 1e-3);

    // Cleared again so that the single hide message found below can only come from the failed
    // login. It must carry the same id that showed the indicator.
    pf::test::BridgePeer::shared()->clear();
    popup->FacebookManager_onLoginFail();
    ASSERT_EQ(sent("utils", "hideLoadIndicator").size(), 1u);
    EXPECT_EQ(sent("utils", "hideLoadIndicator")[0].params["indicatorId"].asString(), "RankingLoad");
}

TEST_F(RankingViewTest, OnlyAFailedFriendsCallHidesTheIndicator)
{
    ASSERT_NE(open(), nullptr);
    pf::NotificationCenter* center = pf::NotificationCenter::shared();
    auto hides = [] { return sent("utils", "hideLoadIndicator").size(); };
    pf::test::BridgePeer::shared()->clear();

    // Three failures that name no call: no dictionary at all, one with only an error text, and one
    // whose request holds an empty call list. The listener has to get through each of them without
    // reading a first call that is not there.
    center->postNotification(kz::KZCloudConnector::kRequestFailedNotification);
    auto* noRequest = pf::Dictionary::create();
    noRequest->setObject(pf::String::create("boom"), "error");
    center->postNotification(kz::KZCloudConnector::kRequestFailedNotification, noRequest);
    auto* emptyRequest = pf::Dictionary::create();
    auto* empty = new kz::KZCloudRequest(kz::KZCloudRequest::kRequestTypeCalls);
    emptyRequest->setObject(empty, "request");
    // Drops the creator's reference; the dictionary's own keeps the request alive while the
    // notification is delivered.
    empty->release();
    center->postNotification(kz::KZCloudConnector::kRequestFailedNotification, emptyRequest);
    EXPECT_EQ(hides(), 0u);

    // Both requests are built the same way and differ only in the method name of their one call,
    // so that name alone decides whether the indicator is hidden. Two failures, one hide.
    for (const char* method : {"getRanking", "getFriends"}) {
        auto* info = pf::Dictionary::create();
        auto* request = new kz::KZCloudRequest(kz::KZCloudRequest::kRequestTypeCalls);
        request->getCalls().push_back(kz::KZCloudCall(method, Json::Value(Json::objectValue)));
        info->setObject(request, "request");
        request->release();
        center->postNotification(kz::KZCloudConnector::kRequestFailedNotification, info);
    }
    EXPECT_EQ(hides(), 1u);
}

TEST_F(RankingViewTest, InviteRowOpensTheInvitationListAndClosesThePopup)
{
    logIn("900");
    sevenFriends();
    ASSERT_NE(open(), nullptr);
    // Turned off first, so that finding it on afterwards shows the invite action set it.
    BCloudConnector::sharedConnector()->setCanShowConflictPopup(false);
    // With eight entries and the session open, row 3 is an invite row.
    popup->RankingCell_inviteFriends(row(3));
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_TRUE(BCloudConnector::sharedConnector()->getCanShowConflictPopup());
    bool listed = false;
    for (pf::Node* child : scene->getChildren())
        listed = listed || dynamic_cast<FriendsLayer*>(child) != nullptr;
    EXPECT_TRUE(listed);
}

TEST_F(RankingViewTest, RepliesWhileOpenReplaceTheListAndTheDestroyedPopupLeavesNoListener)
{
    logIn("900");
    ASSERT_NE(open(), nullptr);
    // The friends reply is still empty, so the player stands alone in the list until the seven
    // arrive while the popup is open.
    EXPECT_EQ(popup->getFriendsRank().size(), 1u);
    sevenFriends();
    EXPECT_EQ(popup->getFriendsRank().size(), 8u);
    // The refilled table must stand at its minimum vertical offset and not at a position left over
    // from the one-entry list.
    EXPECT_EQ(popup->getTableView()->getContentOffset().y, popup->getTableView()->minContainerOffset().y);

    // Closing takes the popup off the scene, the release gives up the fixture's reference, and the
    // extra frame lets pending cleanup finish before the next reply is sent.
    popup->closePopup();
    popup->release();
    popup = nullptr;
    pf::test::step(kFrame);
    // A reply after the popup went reaches no one.
    sevenFriends();
    // A listener still registered for the destroyed popup would be called here on freed memory, so
    // getting through this line is the check.
    pf::NotificationCenter::shared()->postNotification(kz::KZCloudConnector::kRequestFailedNotification);
}

TEST_F(RankingViewTest, PopupDestroyedWhileItsPicturesDownloadLeavesTheRowsSound)
{
    logIn("900");
    sevenFriends();
    // Pictures are set up before opening, so the first rows have something to download as soon as
    // the table builds them.
    for (const char* id : {"11", "12", "13"})
        servePicture(friendById(id), 15);
    ASSERT_NE(open(), nullptr);
    // Uses the table's own cell instead of the row helper, which would put an extra cell on the
    // scene. A downloader that is present proves the transfer is still running when the popup
    // goes.
    ASSERT_NE(dynamic_cast<RankingCell*>(popup->getTableView()->cellAtIndex(0))->getDownloader(), nullptr);
    popup->closePopup();
    popup->release();
    popup = nullptr;
    // The answers land on rows whose popup is gone; the files are still kept.
    ASSERT_TRUE(runUntilIdle());
    // A few more frames let anything the finished downloads left behind run without the popup.
    pf::test::runFrames(3, kFrame);
    // Closing the popup must not throw the downloads away: each picture still ends up in the cache
    // for later use.
    for (const char* id : {"11", "12", "13"})
        EXPECT_TRUE(std::filesystem::exists(cachePath(id))) << id;
}

} // namespace
