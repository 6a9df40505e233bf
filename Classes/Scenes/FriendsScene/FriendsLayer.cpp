/*
 * Shows the friends who do not play yet and sends invitations to the chosen ones through Facebook.
 * Most list work is delegated to the FriendListUi template, which receives the popup itself and
 * works on its fields. init fills the friend list and subscribes to the users manager, whose
 * callback later reloads it. Row check boxes come in through FriendCell_cellChecked, and the send
 * button ends in sendInviteAction.
 */
#include "FriendsLayer.h"

#include "Social/FacebookManager.h"
#include "KZCheckBox.h"
#include "Scenes/Cells/FriendsCellLoader.h"
#include "Scenes/FriendsScene/FriendListUi.h"
#include "Scenes/FriendsScene/FriendsLayerLoader.h"

#include "pf/lists/TableView.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/Menu.h"

namespace {

using Ui = FriendListUi<FriendsLayer, FriendCell, FriendsCellLoader>;

} // namespace

kz::KZPopup* FriendsLayer::createFriendsLayer()
{
    return Ui::readPopup(FriendsLayerLoader::loader());
}

FriendsLayer* FriendsLayer::create()
{
    auto* popup = new FriendsLayer();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

FriendsLayer::FriendsLayer() = default;

FriendsLayer::~FriendsLayer()
{
    Ui::destroy(*this, "FriendsLayer");
}

bool FriendsLayer::init()
{
    if (!kz::KZPopup::init()) return false;
    checkAll = false;
    UsersManager* users = UsersManager::sharedManager();
    // The list is read straight after the refresh request, and the listener is added last: a
    // callback made during refreshFriends would not reach this popup, while later ones lead to
    // reloadFriends.
    users->refreshFriends(true);
    friendList = users->getNonPlayerFriends();
    users->addListener(this);
    return true;
}

pf::SEL_ControlHandler FriendsLayer::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "sendInviteAction", FriendsLayer::sendInviteAction)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

bool FriendsLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btSend", pf::ControlButton, btSend)
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "tableViewContainer", pf::Node, tableViewContainer)
    return kz::KZPopup::onAssignMember(target, memberName, node);
}

void FriendsLayer::setBtSend(pf::ControlButton* button)
{
    pf::assignRetained(btSend, button);
}

void FriendsLayer::onEnter()
{
    kz::KZPopup::onEnter();
    Ui::enter(*this, 60.0f, 57.0f);
}

void FriendsLayer::closePopup()
{
    kz::KZPopup::closePopup();
}

unsigned int FriendsLayer::numberOfCellsInTableView(pf::TableView*)
{
    return Ui::rowCount(*this);
}

pf::Size FriendsLayer::cellSizeForTable(pf::TableView*)
{
    return sizeCell;
}

pf::TableViewCell* FriendsLayer::tableCellAtIndex(pf::TableView* table, unsigned int idx)
{
    // The check-all row takes its state from the popup's flag whenever the table asks for it, so
    // the tick survives scrolling.
    auto showCheckAll = [](FriendsLayer& list, FriendCell& row) { row.setCheckAllState(list.checkAll); };
    if (FriendCell* cell = Ui::rowAt(*this, table, idx, showCheckAll)) return cell;
    // The table gets a blank cell instead of null when no row could be made.
    return pf::TableViewCell::create();
}

void FriendsLayer::updateLayer()
{
    Ui::setSendTitle(*this, 22.0f, "INVITEFRIENDS_BUTTON_SENDALL", 9.0f);
}

void FriendsLayer::cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user)
{
    Ui::choose(*this, checkBox, user);
}

void FriendsLayer::checkAllCell()
{
    Ui::applyCheckAll(*this);
}

void FriendsLayer::checkFriendsRandomly()
{
    Ui::pickRandomly(*this);
}

void FriendsLayer::sendInviteAction(pf::Ref*, pf::ControlEvent)
{
    // A local vector, so changes to checkedList during the call cannot alter what is being sent.
    const std::vector<UserDataPtr> chosen = Ui::toSend(*this);
    FacebookManager::sharedFacebookManager()->inviteFriends(chosen, FacebookManager::InviteSourceInviteScreen);
}

void FriendsLayer::UsersManager_getFriendsCallback()
{
    Ui::reloadFriends(*this);
}

void FriendsLayer::FriendCell_cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user)
{
    if (!checkBox) return;
    // A check box that comes with a user belongs to one friend; without a user it is the check-all
    // box.
    if (user) {
        cellChecked(checkBox, std::move(user));
        return;
    }
    // The flag is stored first because applyCheckAll is handed only the popup, not the box's
    // state.
    setCheckAll(checkBox->isChecked());
    checkAllCell();
}
