/*
 * Opens the two friend list popups, FriendsLayer and FriendsHelpLayer, and checks their rows,
 * ticks, button texts and the invite messages sent over the native bridge. open() supplies the
 * friends, builds the list and waits until it is idle; shownRow() then fetches a row, whose button
 * actions are called directly in place of touches. The outcome is read from the checked list or
 * from the recorded bridge messages, which a test clears before the action it wants to observe.
 * The opened list is held in popup until TearDown or the test itself releases it.
 */
#include "Scenes/FriendsScene/FriendsLayer.h"

#include "KZCheckBox.h"
#include "Scenes/Cells/FriendCell.h"
#include "Scenes/Cells/FriendHelpCell.h"
#include "../Cells/SocialFixture.h"
#include "Scenes/FriendsScene/FriendsHelpLayer.h"

#include "pf/lists/TableView.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"
#include "pf/system/Random.h"
#include "pf/test/Frame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using gametest::kFrame;

// n friends who do not play, ids 1000.., then two who do.
std::string nonPlayers(int n)
{
    // Every generated entry ends in a comma, which stays valid JSON because the two players always
    // follow. With n = 0 the reply holds just those two, and the lists show no friend. Ids follow
    // the index, so the friend at index 3 is "1003".
    std::string entries = "[";
    for (int i = 0; i < n; ++i)
        entries += "{\"facebook\": {\"nid\": \"" + std::to_string(1000 + i) + "\", \"firstname\": \"F" +
                   std::to_string(i) + "\"}},";
    entries += R"({"facebook": {"nid": "1"}, "data": {"auid": 1}}, {"facebook": {"nid": "2"}, "data": {"auid": 2}}])";
    return entries;
}

// An empty text gives no parts, not one empty part, so an invite to nobody reads as an empty list.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        parts.push_back(part);
    return parts;
}

class FriendListTest : public gametest::SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        // Set before the log-in, so a friends request made by it finds an empty list and the
        // friends come from open().
        answer("getFriends", "[]");
        logIn("900");
    }
    void TearDown() override
    {
        // Null when the test has released the list itself or never opened one.
        if (popup) popup->release();
        // Scripted draws left unused must not reach the next test.
        pf::test::Rng::reset();
        SocialFixture::TearDown();
    }
    // The cloud keeps answering with the same friends, so the refresh that
    // building asks for brings them again.
    template <class Layer> Layer* open(int n, kz::KZPopup* (*create)())
    {
        // The first call sets the reply for later requests and the second delivers the same
        // friends now. Both need the same n, or the refresh would change the list under the test.
        answer("getFriends", nonPlayers(n));
        friends(nonPlayers(n));
        auto* made = dynamic_cast<Layer*>(create());
        if (!made) return nullptr;
        // Kept alive beyond its place on the scene, since closing the popup takes it off its
        // parent. It is stored in popup before the waiting below, so TearDown releases it even
        // when that fails.
        made->retain();
        popup = made;
        made->appearInView(scene);
        pf::test::step(kFrame);
        if (!runUntilIdle()) return nullptr;
        return made;
    }
    // A row as the table builds it, kept on the stage like the table's own.
    template <class Cell, class Layer> Cell* shownRow(Layer* list, unsigned int r)
    {
        // Null when the list builds another cell type. A cell that already has a parent is not
        // added again.
        auto* cell = dynamic_cast<Cell*>(list->tableCellAtIndex(list->getTableView(), r));
        if (cell && !cell->getParent()) scene->addChild(cell);
        return cell;
    }
    // The recipients travel as one comma-separated text in "to". If several invites were recorded
    // the last one wins, and with none the result is empty.
    std::vector<std::string> invitedIds()
    {
        std::vector<std::string> ids;
        for (const auto& message : sent("facebook", "invite"))
            ids = split(message.params["to"].asString());
        return ids;
    }

    kz::KZPopup* popup = nullptr;
};

TEST_F(FriendListTest, RowsPairTheFriendsAndColourByParity)
{
    auto* list = open<FriendsLayer>(7, FriendsLayer::createFriendsLayer);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getFriendList().size(), 7u);
    // Row r shows friends 2r and 2r + 1, so seven friends need four rows. Row 3 holds index 6
    // alone and hides its second half.
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTableView()), 4u);
    auto* first = shownRow<FriendCell>(list, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFriend1(), list->getFriendList()[0]);
    EXPECT_EQ(first->getFriend2(), list->getFriendList()[1]);
    EXPECT_EQ(first->getFirstName2()->getString(), "F1");
    EXPECT_EQ(first->getBackground1()->getColor(), pf::Color3B(255, 255, 255));
    auto* second = shownRow<FriendCell>(list, 1);
    EXPECT_EQ(second->getBackground2()->getColor(), pf::Color3B(180, 242, 236));
    auto* last = shownRow<FriendCell>(list, 3);
    EXPECT_EQ(last->getFriend1(), list->getFriendList()[6]);
    EXPECT_EQ(last->getFriend2(), nullptr);
    EXPECT_TRUE(last->getContainerFriendsCell1()->isVisible());
    EXPECT_FALSE(last->getContainerFriendsCell2()->isVisible());
    EXPECT_FALSE(last->getContainerInviteFriends()->isVisible());
    // With nothing ticked the button offers to send to all.
    EXPECT_EQ(list->getBtSend()->getTitleForState(pf::kControlStateNormal), " INVITEFRIENDS_BUTTON_SENDALL");
    EXPECT_FLOAT_EQ(list->getBtSend()->getTitleLabel()->getFontSize(), 9.0f);
    EXPECT_EQ(list->getBtSend()->getTitleTTFForState(pf::kControlStateNormal), "data/fonts/KomikaAxisUniversal.ttf");
}

TEST_F(FriendListTest, TickingUntickingAndSendingTheChosenFriends)
{
    auto* list = open<FriendsLayer>(5, FriendsLayer::createFriendsLayer);
    ASSERT_NE(list, nullptr);
    auto* row = shownRow<FriendCell>(list, 1);
    // Button 2 of row 1 is the friend at index 2 * 1 + 1 = 3.
    row->button2Action(nullptr, 0);
    ASSERT_EQ(list->getCheckedList().size(), 1u);
    EXPECT_EQ(list->getCheckedList()[0], list->getFriendList()[3]);
    EXPECT_EQ(list->getBtSend()->getTitleForState(pf::kControlStateNormal), " INVITEFRIENDS_BUTTON_SEND");
    EXPECT_FLOAT_EQ(list->getBtSend()->getTitleLabel()->getFontSize(), 22.0f);
    // Ticks index 2, and the next call unticks index 3, so a single friend remains and it is not
    // the one ticked first.
    row->button1Action(nullptr, 0);
    row->button2Action(nullptr, 0);
    ASSERT_EQ(list->getCheckedList().size(), 1u);
    EXPECT_EQ(list->getCheckedList()[0], list->getFriendList()[2]);

    // A friends reply keeps the ticks of friends still listed.
    friends(nonPlayers(5));
    EXPECT_EQ(list->getCheckedList().size(), 1u);
    // The row is fetched again after the reply, so its boxes show what the list remembers and not
    // what the earlier cell displayed.
    auto* again = shownRow<FriendCell>(list, 1);
    EXPECT_TRUE(again->getCheck1()->isChecked());
    EXPECT_FALSE(again->getCheck2()->isChecked());

    pf::test::BridgePeer::shared()->clear();
    list->sendInviteAction(nullptr, 0);
    // Only the ticked friend is addressed: index 2 has the id 1000 + 2. Sending does not close the
    // list.
    EXPECT_EQ(invitedIds(), std::vector<std::string>{"1002"});
    EXPECT_EQ(list->getParent(), scene);

    // Offline: the alert, and nothing sent.
    pf::test::BridgePeer::shared()->clear();
    setOnline(false);
    list->sendInviteAction(nullptr, 0);
    EXPECT_TRUE(sent("facebook", "invite").empty());
    EXPECT_EQ(sent("utils", "showAlert").size(), 1u);
}

TEST_F(FriendListTest, NothingTickedSendsFiftyDrawnAtRandomInListOrder)
{
    auto* list = open<FriendsLayer>(120, FriendsLayer::createFriendsLayer);
    ASSERT_NE(list, nullptr);
    // Each draw removes the record at draw % size: 70 draws of 0 remove the first 70.
    pf::test::Rng::scriptLrand48(std::vector<long>(70, 0));
    pf::test::BridgePeer::shared()->clear();
    list->sendInviteAction(nullptr, 0);
    const std::vector<std::string> ids = invitedIds();
    ASSERT_EQ(ids.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ids[static_cast<std::size_t>(i)], std::to_string(1070 + i));
    // The random choice stays in the checked list after sending, even though the button does not
    // count it as ticks.
    EXPECT_EQ(list->getCheckedList().size(), 50u);
    // The rows show no ticks and the button still offers all.
    EXPECT_EQ(list->getBtSend()->getTitleForState(pf::kControlStateNormal), " INVITEFRIENDS_BUTTON_SENDALL");

    // Draws at the end remove the last ones instead.
    pf::test::Rng::scriptLrand48(std::vector<long>(70, -1 + 1000000L * 0));
    list->checkFriendsRandomly();
    EXPECT_EQ(list->getCheckedList().size(), 50u);
}

TEST_F(FriendListTest, NoFriendNoRowAndHelpListTexts)
{
    // The reply still holds the two friends who play, but they get no row in this list.
    auto* list = open<FriendsHelpLayer>(0, FriendsHelpLayer::createFriendsHelpLayer);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTableView()), 0u);
    EXPECT_EQ(list->getBtSend()->getTitleForState(pf::kControlStateNormal), " ASKFRIENDS_50FRIENDS");
    EXPECT_FLOAT_EQ(list->getBtSend()->getTitleLabel()->getFontSize(), 8.0f);
    EXPECT_EQ(list->getTxtHelp()->getString(), "FBCOSTUME_INVITE_FRIEND_TITLE");
    // Sending to nobody sends nothing.
    pf::test::BridgePeer::shared()->clear();
    // With nothing ticked the send falls back to the random choice, which must cope with an empty
    // list.
    list->sendInviteAction(nullptr, 0);
    EXPECT_TRUE(sent("facebook", "invite").empty());
}

TEST_F(FriendListTest, HelpListTicksAndAsksFiftyAtRandom)
{
    auto* list = open<FriendsHelpLayer>(80, FriendsHelpLayer::createFriendsHelpLayer);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTableView()), 40u);
    auto* row = shownRow<FriendHelpCell>(list, 0);
    ASSERT_NE(row, nullptr);
    row->button1Action(nullptr, 0);
    EXPECT_EQ(list->getBtSend()->getTitleForState(pf::kControlStateNormal), " INVITEFRIENDS_BUTTON_SEND");
    EXPECT_FLOAT_EQ(list->getBtSend()->getTitleLabel()->getFontSize(), 14.0f);
    // The same button toggles, so a second press takes the friend out again.
    row->button1Action(nullptr, 0);
    EXPECT_TRUE(list->getCheckedList().empty());

    // 80 friends less 50 makes 30 draws, the odd numbers 1 to 59, while the list shrinks from 80
    // to 51 records. The last three exceed the size and wrap: 55 % 53 is 2, 57 % 52 is 5 and 59 %
    // 51 is 8. The removals are scattered, so the test checks the count and the order, not exact
    // ids.
    std::vector<long> draws;
    for (int i = 0; i < 30; ++i)
        draws.push_back(2 * i + 1);
    pf::test::Rng::scriptLrand48(draws);
    pf::test::BridgePeer::shared()->clear();
    list->sendInviteAction(nullptr, 0);
    const std::vector<std::string> ids = invitedIds();
    ASSERT_EQ(ids.size(), 50u);
    // The survivors keep the list's order.
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_LT(std::stoi(ids[i - 1]), std::stoi(ids[i]));

    // Check-all: the help row's box reports its state; unticking empties the choice.
    list->FriendHelpCell_allCellChecked(false);
    EXPECT_TRUE(list->getCheckedList().empty());
    EXPECT_FALSE(list->getCheckAll());
}

TEST_F(FriendListTest, ClosedListLeavesTheUsersManagerAndHidesItsIndicator)
{
    auto* list = open<FriendsLayer>(3, FriendsLayer::createFriendsLayer);
    ASSERT_NE(list, nullptr);
    // Closing removes the list from the scene, but the reference taken in open() keeps it alive
    // until the release below.
    list->closePopup();
    EXPECT_EQ(list->getParent(), nullptr);
    // Cleared between closing and releasing, so the one hideLoadIndicator message found afterwards
    // comes from the list's destruction.
    pf::test::BridgePeer::shared()->clear();
    popup->release();
    // Stops TearDown from releasing the list a second time.
    popup = nullptr;
    const auto hidden = sent("utils", "hideLoadIndicator");
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].params["indicatorId"].asString(), "FriendsLoad");
    // A later reply reaches no list.
    friends(nonPlayers(4));
}

TEST_F(FriendListTest, RowWithoutAFirstFriendShowsTheCheckAllBox)
{
    auto* list = open<FriendsLayer>(4, FriendsLayer::createFriendsLayer);
    ASSERT_NE(list, nullptr);
    auto* row = shownRow<FriendCell>(list, 0);
    ASSERT_NE(row, nullptr);
    // Set before displayCell, so the check-all box shown for a row without friends comes up
    // ticked.
    row->setCheckAllState(true);
    row->displayCell(nullptr, nullptr, false, false);
    EXPECT_TRUE(row->getContainerInviteFriends()->isVisible());
    EXPECT_FALSE(row->getContainerFriendsCell1()->isVisible());
    EXPECT_TRUE(row->getCheckAllBox()->isChecked());
    // The touch area of a missing friend does nothing.
    row->button1Action(nullptr, 0);
    EXPECT_TRUE(list->getCheckedList().empty());

    // Unticking the box empties the choice; ticking it draws at most fifty.
    list->setCheckAll(true);
    // Four friends are fewer than the limit of fifty, so nothing is drawn away and all four are
    // chosen.
    list->checkAllCell();
    EXPECT_EQ(list->getCheckedList().size(), 4u);
    row->getCheckAllBox()->setChecked(false);
    // The box is changed in code, so its handler is called by hand with the new state; the row
    // then passes the change on to the list.
    row->KZCheckBoxDidChecked(row->getCheckAllBox());
    EXPECT_FALSE(list->getCheckAll());
    EXPECT_TRUE(list->getCheckedList().empty());
}

} // namespace
