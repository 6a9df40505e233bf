/*
 * Declares a popup that sits between a table view, its rows and the users manager. The table asks
 * it for row count, size and cells, rows report their check boxes back to it, and the users
 * manager calls it through the listener interface. The chosen users, the full friend list and the
 * check-all flag live here, so the choice does not depend on which rows exist at the moment. The
 * FriendListUi template is given access to that state.
 */
#pragma once
// The friends help list: social-network friends who do not play yet, two to
// a row with check boxes; the chosen ones (or at most 50 drawn at random)
// are asked to help unlock the social costume. Opened by the costume shop.

#include "KZPopup.h"
#include "Scenes/Cells/FriendHelpCell.h"
#include "Scenes/FriendsScene/FriendListUi.h"
#include "Social/UserData.h"
#include "Social/UsersManager.h"

#include "pf/lists/TableViewDataSource.h"
#include "pf/lists/TableViewDelegate.h"

#include <vector>

namespace kz {
class KZCheckBox;
}

namespace pf {
class ControlButton;
class LabelTTF;
class Menu;
class TableView;
} // namespace pf

// Each base after the popup is a separate callback channel: two for the table, one for the rows
// and one for the users manager.
class FriendsHelpLayer : public kz::KZPopup,
                         public pf::TableViewDataSource,
                         public pf::TableViewDelegate,
                         public FriendHelpCell::Delegate,
                         public UsersManager::Listener {
public:
    static constexpr const char* kDesignerFile = "FriendsHelpLayer.ccbi";
    static constexpr const char* kDesignerClass = "FriendsHelpLayer";
    static constexpr const char* kLoadIndicatorId = "FriendsLoad";
    static constexpr std::size_t kMaxRandomFriends = 50;

    // The popup read from its designer file, not yet shown; null (logged)
    // when the file gives none.
    static kz::KZPopup* createFriendsHelpLayer();
    static FriendsHelpLayer* create();

    FriendsHelpLayer();
    ~FriendsHelpLayer() override;

    bool init() override;
    void onEnter() override;

    // The layout names its actions and members by string, so renaming one in the designer needs
    // the matching change on the code side.
    pf::SEL_ControlHandler onResolveControlSelector(pf::Ref* target, const std::string& selectorName) override;
    bool onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node) override;

    void closePopup() override;
    virtual pf::Size getSizeCell() const { return sizeCell; }
    virtual void setSizeCell(const pf::Size& size) { sizeCell = size; }
    virtual bool getCheckAll() const { return checkAll; }
    virtual void setCheckAll(bool value) { checkAll = value; }
    virtual pf::ControlButton* getBtSend() const { return btSend; }
    virtual void setBtSend(pf::ControlButton* button);
    pf::TableViewCell* tableCellAtIndex(pf::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(pf::TableView* table) override;
    pf::Size cellSizeForTable(pf::TableView* table) override;
    // Touching a row does nothing by itself; a choice arrives through the check box callbacks
    // below.
    void tableCellTouched(pf::TableView*, pf::TableViewCell*) override {}
    void scrollViewDidScroll(pf::ScrollView*) override {}
    void scrollViewDidZoom(pf::ScrollView*) override {}
    void FriendHelpCell_cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user) override;
    void FriendHelpCell_allCellChecked(bool checked) override;
    void UsersManager_getFriendsCallback() override;

    void updateLayer();
    void cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user);
    void checkAllCell();
    void checkFriendsRandomly();
    void sendInviteAction(pf::Ref* sender, pf::ControlEvent controlEvent);

    // This and the next getter return references to the live lists: copy them if they must outlast
    // the popup or a later change.
    const std::vector<UserDataPtr>& getCheckedList() const { return checkedList; }
    const std::vector<UserDataPtr>& getFriendList() const { return friendList; }
    pf::TableView* getTableView() const { return tableView; }
    pf::Menu* getBtClose() const { return btClose; }
    pf::LabelTTF* getTxtHelp() const { return txtHelp; }

private:
    // The template reaches the private fields below by name, so renaming one affects it too.
    friend class FriendListUi<FriendsHelpLayer, FriendHelpCell, FriendsHelpCellLoader>;

    pf::Size sizeCell;
    bool checkAll = false;
    // The node pointers start null, so code that can run before the layout is read has to expect
    // that.
    pf::ControlButton* btSend = nullptr;
    pf::LabelTTF* txtHelp = nullptr;
    std::vector<UserDataPtr> checkedList;
    std::vector<UserDataPtr> friendList;
    pf::Menu* btClose = nullptr;
    pf::Node* tableViewContainer = nullptr;
    pf::TableView* tableView = nullptr;
};
