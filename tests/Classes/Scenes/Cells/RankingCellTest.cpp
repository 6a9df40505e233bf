/*
 * Checks the ranking rows and the Facebook login rows, in full and small form, as they come out of
 * their layout files. readRow builds a row through its own loader and puts it on a stage node,
 * user makes the record to fill it with, and the tests then read the labels, colours and
 * visibility. Refills run on the same row object, so state left from an earlier fill would show.
 * InviteRecorder stands in for the screen that receives the button presses. The login rows are
 * checked before and after the connection gift is earned.
 */
#include "Scenes/Cells/RankingCell.h"

#include "App/BGameManager.h"
#include "Scenes/Cells/FacebookConnectionCell.h"
#include "Scenes/Cells/FacebookConnectionCellLoader.h"
#include "Scenes/Cells/FacebookConnectionCellMini.h"
#include "Scenes/Cells/FacebookConnectionCellMiniLoader.h"
#include "Scenes/Cells/MiniRankingCell.h"
#include "Scenes/Cells/MiniRankingCellLoader.h"
#include "Scenes/Cells/RankingCellLoader.h"
#include "SocialFixture.h"

#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"
#include "pf/test/Frame.h"
#include "support/ShownNodes.h"

#include <gtest/gtest.h>

namespace {

using gametest::kFrame;

// Registers the row's loader under the class name given, reads the layout and hangs the result on
// the stage. The cast gives null when the layout's root is not a Row, so callers assert on the
// result before using it. The stage holds the row, and callers do not release the pointer they
// get.
template <class Row, class Loader> Row* readRow(const char* file, const char* name, pf::Node* stage)
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(name, Loader::loader());
    auto* reader = new pf::LayoutReader(library);
    auto* row = dynamic_cast<Row*>(reader->readNodeGraphFromFile(file, nullptr, pf::Size(354.0f, 37.0f)));
    reader->release();
    // A failed read leaves the stage untouched and passes the null on to the caller.
    if (row) stage->addChild(row);
    return row;
}

// Builds a record with the same rank in the world and the friends ranking, so a test can fill a
// row with either kind and expect the same number. The name, the level 12 and the default distance
// 1520 are the values the label checks below rely on.
UserDataPtr user(int rank, int distance = 1520, const std::string& id = "")
{
    auto record = std::make_shared<UserData>();
    record->setName("Rex");
    record->setMaxDistance(distance);
    record->setRank(UserData::kRankingWorld, rank);
    record->setRank(UserData::kRankingFriends, rank);
    record->setCurrentLevel(12);
    record->setFacebookId(id);
    return record;
}

class RankingCellTest : public gametest::SocialFixture {};

// Fills one full and one small row with ranks of growing length and compares font sizes. One and
// two digits share a size, and from three digits on each further digit in the table makes it
// smaller.
TEST_F(RankingCellTest, RankSizeFollowsItsDigitsInBothRowFamilies)
{
    auto* row = readRow<RankingCell, RankingCellLoader>(RankingCell::kDesignerFile, "RankingCell", scene);
    auto* mini =
        readRow<MiniRankingCell, MiniRankingCellLoader>(MiniRankingCell::kDesignerFile, "MiniRankingCell", scene);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(mini, nullptr);
    struct Case {
        int rank;
        float size;
        float miniSize;
    };
    // Columns are rank, full row size and small row size. Rank 57 still gets 24 and 30 like rank
    // 3, 123 drops to 16 and 20, 1000 to 12 and 15, and 12345 to 9 and 12.
    const Case cases[] = {{3, 24, 30},   {7, 24, 30},    {57, 24, 30},  {123, 16, 20},
                          {250, 16, 20}, {1000, 12, 15}, {12345, 9, 12}};
    for (const Case& c : cases) {
        // The two rows are reused for all cases, so the rank in the trace tells which refill
        // failed.
        SCOPED_TRACE(c.rank);
        row->initRankingCell(RankingCell::kRankingCellUser, RankingCell::kRankingCellStyleWhite, user(c.rank),
                             UserData::kRankingWorld);
        EXPECT_EQ(row->getRankLbl()->getString(), std::to_string(c.rank));
        EXPECT_FLOAT_EQ(row->getRankLbl()->getFontSize(), c.size);
        mini->initRankingCell(MiniRankingCell::kMiniRankingCellUser, MiniRankingCell::kMiniRankingCellStyleWhite,
                              user(c.rank), UserData::kRankingWorld);
        EXPECT_FLOAT_EQ(mini->getRankLbl()->getFontSize(), c.miniSize);
    }
    // These labels still hold the last fill, and the distance and level are the same in all the
    // cases, so one check after the loop is enough.
    EXPECT_EQ(row->getDistanceLbl()->getString(), "HOME_BESTSCORE : 1520 m");
    EXPECT_EQ(row->getLevelLbl()->getString(), "12");
    EXPECT_EQ(mini->getDistLbl()->getString(), "1520 m");
    EXPECT_EQ(mini->getNbStar()->getString(), "12");
    EXPECT_EQ(row->getRankLbl()->getFontName(), "data/fonts/KomikaAxisUniversal.ttf");
}

// Runs one row through three fills in a row, each asking for another view, and checks that what
// the previous fill showed is gone. The small row is then checked for its dark style and its
// invite text.
TEST_F(RankingCellTest, EveryFillResetsTheContainersAndTheStyle)
{
    auto* row = readRow<RankingCell, RankingCellLoader>(RankingCell::kDesignerFile, "RankingCell", scene);
    ASSERT_NE(row, nullptr);
    // Kept in a variable because a later check compares the row's user with this very record.
    const UserDataPtr rex = user(4);
    row->initRankingCell(RankingCell::kRankingCellUser, RankingCell::kRankingCellStyleOwn, rex,
                         UserData::kRankingFriends);
    EXPECT_TRUE(row->getViewUser()->isVisible());
    EXPECT_EQ(row->getBackground()->getColor(), pf::Color3B(255, 180, 59));

    // An invite row needs no user: null is passed, the user view shown by the fill before must
    // disappear, and the light style replaces both the background and the name colour.
    row->initRankingCell(RankingCell::kRankingCellInviteFriends, RankingCell::kRankingCellStyleLight, nullptr,
                         UserData::kRankingWorld);
    EXPECT_TRUE(row->getViewInviteFriends()->isVisible());
    EXPECT_FALSE(row->getViewUser()->isVisible());
    EXPECT_EQ(row->getBackground()->getColor(), pf::Color3B(180, 242, 236));
    EXPECT_EQ(row->getNameLbl()->getColor(), pf::Color3B(23, 163, 153));
    // The user stays the row's last one.
    EXPECT_EQ(row->getUser(), rex);

    // A user row without a user shows none of its three views, so a missing record gives an empty
    // row and not the old content.
    row->initRankingCell(RankingCell::kRankingCellUser, RankingCell::kRankingCellStyleWhite, nullptr,
                         UserData::kRankingWorld);
    EXPECT_FALSE(row->getViewUser()->isVisible());
    EXPECT_FALSE(row->getViewInviteFriends()->isVisible());
    EXPECT_FALSE(row->getViewSeparator()->isVisible());

    auto* mini =
        readRow<MiniRankingCell, MiniRankingCellLoader>(MiniRankingCell::kDesignerFile, "MiniRankingCell", scene);
    // The dark style swaps roles: 23, 163, 153 was the name colour of the light row above and is
    // the background here, with white text on it.
    mini->initRankingCell(MiniRankingCell::kMiniRankingCellUser, MiniRankingCell::kMiniRankingCellStyleDark, rex,
                          UserData::kRankingWorld);
    EXPECT_EQ(mini->getBackground()->getColor(), pf::Color3B(23, 163, 153));
    EXPECT_EQ(mini->getNameLbl()->getColor(), pf::Color3B(255, 255, 255));
    EXPECT_EQ(mini->getDistLbl()->getColor(), pf::Color3B(255, 255, 255));
    // The invite text is set even though this row was filled as a user row.
    EXPECT_EQ(mini->getInviteFriendsLbl()->getString(), "HOME_INVITEFRIENDS");
}

// Takes the callbacks of all four row types into one counter. The sum does not tell which row
// called, so the test presses each button once and expects the total to match.
struct InviteRecorder : RankingCell::Delegate,
                        MiniRankingCell::Delegate,
                        FacebookConnectionCell::Delegate,
                        FacebookConnectionCellMini::Delegate {
    void RankingCell_inviteFriends(RankingCell*) override { ++calls; }
    void MiniRankingCell_inviteFriends(MiniRankingCell*) override { ++calls; }
    void FacebookConnectionCell_connectToFbAction(FacebookConnectionCell*) override { ++calls; }
    void FacebookConnectionCellMini_connectToFb(FacebookConnectionCellMini*) override { ++calls; }
    int calls = 0;
};

// Presses the button of each of the four rows twice, first without a delegate and then with one.
// The handlers are called directly, so no touch or visible button is needed.
TEST_F(RankingCellTest, ButtonsReachTheHostOnlyWhenOneIsSet)
{
    auto* row = readRow<RankingCell, RankingCellLoader>(RankingCell::kDesignerFile, "RankingCell", scene);
    auto* mini =
        readRow<MiniRankingCell, MiniRankingCellLoader>(MiniRankingCell::kDesignerFile, "MiniRankingCell", scene);
    auto* login = readRow<FacebookConnectionCell, FacebookConnectionCellLoader>(FacebookConnectionCell::kDesignerFile,
                                                                                "FacebookConnectionCell", scene);
    auto* small = readRow<FacebookConnectionCellMini, FacebookConnectionCellMiniLoader>(
        FacebookConnectionCellMini::kDesignerFile, "FacebookConnectionCellMini", scene);
    ASSERT_TRUE(row && mini && login && small);
    // With no delegate set, a press has nobody to tell and has to return without using the null
    // pointer.
    row->inviteFriendsAction(nullptr, 0);
    mini->inviteFriendsAction(nullptr, 0);
    login->connectToFbAction(nullptr);
    small->connectToFbAction(nullptr);
    InviteRecorder host;
    row->setDelegate(&host);
    mini->setDelegate(&host);
    login->setDelegate(&host);
    small->setDelegate(&host);
    row->inviteFriendsAction(nullptr, 0);
    mini->inviteFriendsAction(nullptr, 0);
    login->connectToFbAction(nullptr);
    small->connectToFbAction(nullptr);
    // Four rows pressed once each since the delegate was set. The presses before it leave no trace
    // in the count.
    EXPECT_EQ(host.calls, 4);
    // Before the gift the rows show it; the small row sets its own text.
    EXPECT_TRUE(login->getImgBones()->isVisible());
    EXPECT_EQ(login->getFreeWordLbl()->getString(), " FBCONNECT_MONEYGIFT");
    EXPECT_EQ(small->getInfoFbLbl()->getString(), "FBCONNECT_DESCRIPTION");

    // Setting the lost state rewrites the caption and the description, hides the credits view and
    // leaves an action running on the description. The small row, set to false, has the normal
    // caption and no action.
    login->setHasLostConnection(true);
    EXPECT_EQ(login->getTitleconnectionWordLbl()->getString(), " reconnexion");
    EXPECT_EQ(login->getInfoFbLbl()->getString(), "FBCONNECT_LOST_DESCRIPTION1");
    EXPECT_FALSE(login->getViewCredits()->isVisible());
    EXPECT_GT(login->getInfoFbLbl()->numberOfRunningActions(), 0u);
    small->setHasLostConnection(false);
    EXPECT_EQ(small->getTitleconnectionWordLbl()->getString(), " FBCONNECT_BUTTON");
    EXPECT_EQ(small->getInfoFbLbl()->numberOfRunningActions(), 0u);
}

// Every label of the login rows is written in the game's font but the small row's
// description, which keeps the designer's.
template <class Row> std::string fontsOf(Row* row)
{
    // A label missing from the snapshot is written as "not shown" instead of being skipped. The
    // result so keeps four entries in a fixed order, and a mismatch tells by its place which label
    // is wrong.
    const bimtest::ShownNodes shown(row);
    std::string fonts;
    for (pf::LabelTTF* label : {row->getInfoFbLbl(), row->getNbCreditsLbl(), row->getFreeWordLbl(),
                                row->getTitleconnectionWordLbl()}) {
        const std::optional<bimtest::ShownNode> entry = shown.find(label);
        fonts += (fonts.empty() ? "" : ", ") + (entry ? entry->font : std::string("not shown"));
    }
    return fonts;
}

// Compares the fonts of both login rows as one joined string, with the node snapshot printed on
// failure.
TEST_F(RankingCellTest, TheLoginRowsLabelsUseTheGamesFont)
{
    auto* login = readRow<FacebookConnectionCell, FacebookConnectionCellLoader>(FacebookConnectionCell::kDesignerFile,
                                                                                "FacebookConnectionCell", scene);
    auto* small = readRow<FacebookConnectionCellMini, FacebookConnectionCellMiniLoader>(
        FacebookConnectionCellMini::kDesignerFile, "FacebookConnectionCellMini", scene);
    ASSERT_TRUE(login && small);
    const std::string komika = "data/fonts/KomikaAxisUniversal.ttf";
    // Description, gift amount, gift word, button caption.
    EXPECT_EQ(fontsOf(login), komika + ", " + komika + ", " + komika + ", " + komika) << bimtest::ShownNodes(login);
    // The first entry is the description, the one label that differs between the two rows.
    EXPECT_EQ(fontsOf(small), "Arial, " + komika + ", " + komika + ", " + komika) << bimtest::ShownNodes(small);
    // Looks the gift amount up by its text, leading space included, and checks that the node found
    // is the credits label itself.
    EXPECT_TRUE(bimtest::ShownNodes(login).withText(" 20").shows(login->getNbCreditsLbl()));
    EXPECT_TRUE(bimtest::ShownNodes(small).withText(" 20").shows(small->getNbCreditsLbl()));
}

// Sets the gift flag before either row is built, then compares each row before and after it enters
// the scene. Both rows must hide the bones and the amount and move the description up by 5.
TEST_F(RankingCellTest, AfterTheLoginGiftTheLoginRowsHideItAndRaiseTheirText)
{
    BGameManager::sharedBManager()->setIsFacebookConnectionGiftEarned(true);
    // Pass 0 checks the full row and pass 1 the small one. They are separate types, so the three
    // nodes needed are copied out and the checks below are shared.
    for (int mini = 0; mini < 2; ++mini) {
        SCOPED_TRACE(mini);
        // The row is read into a holder outside the scene, so the layout's own position can still
        // be measured before the row enters the stage.
        pf::Node* holder = pf::Node::create();
        pf::LabelTTF* info = nullptr;
        pf::Sprite* bones = nullptr;
        pf::LabelTTF* credits = nullptr;
        float designY = 0.0f;
        if (mini) {
            auto* cell = readRow<FacebookConnectionCellMini, FacebookConnectionCellMiniLoader>(
                FacebookConnectionCellMini::kDesignerFile, "FacebookConnectionCellMini", holder);
            ASSERT_NE(cell, nullptr);
            info = cell->getInfoFbLbl();
            bones = cell->getImgBones();
            credits = cell->getNbCreditsLbl();
        } else {
            auto* cell = readRow<FacebookConnectionCell, FacebookConnectionCellLoader>(
                FacebookConnectionCell::kDesignerFile, "FacebookConnectionCell", holder);
            ASSERT_NE(cell, nullptr);
            info = cell->getInfoFbLbl();
            bones = cell->getImgBones();
            credits = cell->getNbCreditsLbl();
        }
        // Must be read before the holder joins the scene, since the expected height is this value
        // plus 5.
        designY = info->getPosition().y;
        // Joining the scene is the step between the two measurements. A layout height of 12, for
        // example, has to read 17 afterwards.
        scene->addChild(holder);
        EXPECT_FALSE(bones->isVisible());
        EXPECT_FALSE(credits->isVisible());
        EXPECT_FLOAT_EQ(info->getPosition().y, designY + 5.0f);
    }
}

} // namespace
