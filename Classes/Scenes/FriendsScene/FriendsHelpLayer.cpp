/*
 * Runs the popup that asks friends for help, leaving the table, the choice and the button title to
 * FriendListUi and keeping the texts, sizes and the request itself. Creation asks the users
 * manager to refresh the friends and registers for its answer; onEnter then reads the friends and
 * builds the table. Ticks in the rows come in through the FriendHelpCell callbacks and change
 * checkedList, which sendInviteAction sends on through FacebookManager. Several methods here are
 * short because FriendListUi calls back into them, as with updateLayer and checkFriendsRandomly.
 */
#include "FriendsHelpLayer.h"

#include "Social/FacebookManager.h"
#include "KZCheckBox.h"
#include "Scenes/Cells/FriendsHelpCellLoader.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/FriendsScene/FriendListUi.h"
#include "Scenes/FriendsScene/FriendsHelpLayerLoader.h"

#include "pf/lists/TableView.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"

namespace {

using Ui = FriendListUi<FriendsHelpLayer, FriendHelpCell, FriendsHelpCellLoader>;

} // namespace

kz::KZPopup* FriendsHelpLayer::createFriendsHelpLayer()
{
    return Ui::readPopup(FriendsHelpLayerLoader::loader());
}

FriendsHelpLayer* FriendsHelpLayer::create()
{
    auto* popup = new FriendsHelpLayer();
    if (!popup->init()) {
        // The popup has not been handed to autorelease yet, so a failed init has to delete it
        // directly.
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

FriendsHelpLayer::FriendsHelpLayer() = default;

FriendsHelpLayer::~FriendsHelpLayer()
{
    // Ends the listener registration made in init and releases the members both lists have;
    // txtHelp belongs to this list alone and is released here.
    Ui::destroy(*this, "FriendsHelpLayer");
    pf::safeRelease(txtHelp);
}

bool FriendsHelpLayer::init()
{
    if (!kz::KZPopup::init()) return false;
    checkAll = false;
    UsersManager* users = UsersManager::sharedManager();
    users->refreshFriends(true);
    // The manager now holds a pointer to this popup until the destructor removes it.
    users->addListener(this);
    return true;
}

pf::SEL_ControlHandler FriendsHelpLayer::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_CONTROL_SELECTOR(this, "sendInviteAction", FriendsHelpLayer::sendInviteAction)
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

bool FriendsHelpLayer::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btSend", pf::ControlButton, btSend)
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "tableViewContainer", pf::Node, tableViewContainer)
    PF_BIND_MEMBER(this, "txtHelp", pf::LabelTTF, txtHelp)
    return kz::KZPopup::onAssignMember(target, memberName, node);
}

void FriendsHelpLayer::setBtSend(pf::ControlButton* button)
{
    pf::assignRetained(btSend, button);
}

void FriendsHelpLayer::onEnter()
{
    kz::KZPopup::onEnter();
    // Unlike the invitation list, the friends are read only when the table is made.
    if (tableViewContainer && !tableView) friendList = UsersManager::sharedManager()->getNonPlayerFriends();
    // friendList has to be filled before this call, because enter loads the table and counts its
    // rows from that list. On a later entry it returns false, and the help text set the first time
    // stays.
    if (!Ui::enter(*this, 105.0f, 60.0f)) return;
    if (txtHelp) {
        SocialUi::setFont(txtHelp);
        txtHelp->setString(SocialUi::translation("FBCOSTUME_INVITE_FRIEND_TITLE"));
    }
}

void FriendsHelpLayer::closePopup()
{
    kz::KZPopup::closePopup();
}

unsigned int FriendsHelpLayer::numberOfCellsInTableView(pf::TableView*)
{
    return Ui::rowCount(*this);
}

pf::Size FriendsHelpLayer::cellSizeForTable(pf::TableView*)
{
    return sizeCell;
}

pf::TableViewCell* FriendsHelpLayer::tableCellAtIndex(pf::TableView* table, unsigned int idx)
{
    // When the row file gives no row, the table gets an empty cell in its place, so it is not
    // handed null.
    if (FriendHelpCell* cell = Ui::rowAt(*this, table, idx)) return cell;
    return pf::TableViewCell::create();
}

void FriendsHelpLayer::updateLayer()
{
    // The title is set at size 14 when friends are chosen and at 8 for the text shown when none
    // are.
    Ui::setSendTitle(*this, 14.0f, "ASKFRIENDS_50FRIENDS", 8.0f);
}

void FriendsHelpLayer::cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user)
{
    Ui::choose(*this, checkBox, user);
}

void FriendsHelpLayer::checkAllCell()
{
    Ui::applyCheckAll(*this);
}

void FriendsHelpLayer::checkFriendsRandomly()
{
    Ui::pickRandomly(*this);
}

void FriendsHelpLayer::sendInviteAction(pf::Ref*, pf::ControlEvent)
{
    // With nothing chosen this makes the random pick first, so the request is empty just when
    // there are no friends at all.
    const std::vector<UserDataPtr> chosen = Ui::toSend(*this);
    FacebookManager::sharedFacebookManager()->inviteHelpSuitFriends(chosen, FacebookManager::InviteSourceInviteScreen);
}

void FriendsHelpLayer::UsersManager_getFriendsCallback()
{
    Ui::reloadFriends(*this);
}

void FriendsHelpLayer::FriendHelpCell_cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user)
{
    cellChecked(checkBox, std::move(user));
}

void FriendsHelpLayer::FriendHelpCell_allCellChecked(bool checked)
{
    // Stored first, because checkAllCell takes no argument and decides from this field whether to
    // pick friends or clear the choice.
    checkAll = checked;
    checkAllCell();
}
