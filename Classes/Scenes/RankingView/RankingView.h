#pragma once
// The friends / world ranking popup: one table at a time, the friends (with
// invite rows) or the world leaderboard (with a separator where the top ten
// and the entries around the player meet), and the social-login row on a
// striped panel while the social session is closed. Opened over the running
// scene by the home menu bar.

#include "Social/FacebookManager.h"
#include "KZPopup.h"
#include "Scenes/Cells/FacebookConnectionCell.h"
#include "Scenes/Cells/RankingCell.h"
#include "Social/UserData.h"
#include "Social/UsersManager.h"

#include "pf/lists/TableViewDataSource.h"
#include "pf/lists/TableViewDelegate.h"

#include <vector>

namespace pf {
class LabelTTF;
class Menu;
class MenuItemImage;
class NodeLoaderLibrary;
class TableView;
} // namespace pf

class RankingView : public kz::KZPopup,
                    public pf::TableViewDataSource,
                    public pf::TableViewDelegate,
                    public UsersManager::Listener,
                    public FacebookManager::Listener,
                    public FacebookConnectionCell::Delegate,
                    public RankingCell::Delegate {
public:
    static constexpr const char* kDesignerFile = "RankingView2.ccbi";
    static constexpr const char* kDesignerClass = "RankingView";
    static constexpr const char* kLoadIndicatorId = "RankingLoad";
    static constexpr int kWorldTabTag = 1;
    static constexpr int kFriendsTabTag = 2;

    // The popup read from its designer file, not yet shown; null (logged)
    // when the file gives none.
    static kz::KZPopup* createRankingView();
    static RankingView* create();

    RankingView();
    ~RankingView() override;

    bool init() override;
    void onEnter() override;

    pf::SEL_MenuHandler onResolveMenuSelector(pf::Ref* target, const std::string& selectorName) override;
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;
    void closePopup() override;

    pf::Size cellSizeForTable(pf::TableView* table) override;
    pf::TableViewCell* tableCellAtIndex(pf::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(pf::TableView* table) override;
    void tableCellTouched(pf::TableView*, pf::TableViewCell*) override {}
    void scrollViewDidScroll(pf::ScrollView*) override {}
    void scrollViewDidZoom(pf::ScrollView*) override {}

    void UsersManager_getFriendsCallback() override;
    void UsersManager_getRankingCallback() override;
    void FacebookManager_onLoginSuccess() override;
    void FacebookManager_onLoginFail() override;
    void FacebookConnectionCell_connectToFbAction(FacebookConnectionCell* cell) override;
    void RankingCell_inviteFriends(RankingCell* cell) override;

    void switchRankingView(UserData::UserDataRankingType type);
    void refreshRankingTableView();
    void sortFriends();
    void sortWorld();
    void onSwitch(pf::Ref* sender);
    void connectionDidfailed(pf::Ref* dictionary);

    // The rows a list of n entries takes, and what row r shows: the entry's
    // index, or -1 for an invite row (friends) or the separator (world).
    static unsigned int friendsRowCount(std::size_t n, bool sessionOpen);
    static long friendsEntryForRow(unsigned int row, std::size_t n, bool sessionOpen);
    static bool worldHasGap(const std::vector<UserDataPtr>& world);
    static long worldEntryForRow(unsigned int row, bool gap);

    UserData::UserDataRankingType getRankingType() const { return rankingType; }
    const std::vector<UserDataPtr>& getFriendsRank() const { return friendsRank; }
    const std::vector<UserDataPtr>& getWorldRank() const { return worldRank; }
    pf::TableView* getTableView() const { return tableView; }
    pf::Node* getLoginContainer() const { return loginContainer; }
    FacebookConnectionCell* getConnectionCell() const { return connectionCell; }
    pf::LabelTTF* getRankingTitle() const { return rankingTitle; }
    pf::MenuItemImage* getBtRankingFriends() const { return btRankingFriends; }
    pf::MenuItemImage* getBtRankingWorld() const { return btRankingWorld; }
    pf::Menu* getBtClose() const { return btClose; }
    pf::Menu* getBtToogleRanking() const { return btToogleRanking; }
    const pf::Size& getCellSize() const { return cellSize; }

private:
    static void hideLoadIndicator();

    pf::TableView* tableView = nullptr;
    std::vector<UserDataPtr> friendsRank;
    std::vector<UserDataPtr> worldRank;
    pf::NodeLoaderLibrary* loaderLibrary = nullptr;
    pf::Menu* btClose = nullptr;
    pf::Menu* btToogleRanking = nullptr;
    pf::MenuItemImage* btRankingFriends = nullptr;
    pf::MenuItemImage* btRankingWorld = nullptr;
    UserData::UserDataRankingType rankingType = UserData::kRankingFriends;
    pf::Size cellSize;
    pf::Size tableSize;
    pf::Point tablePosition;
    pf::Node* containerTableView = nullptr;
    pf::Node* containerRankingTitle = nullptr;
    pf::Node* loginContainer = nullptr;
    pf::LabelTTF* rankingTitle = nullptr;
    FacebookConnectionCell* connectionCell = nullptr;
    // A reply that again leaves the player as entry 10 must not ask again.
    bool forcedWorldRefresh = false;
};
