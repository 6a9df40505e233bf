#include "FriendsHelpLayer.h"

#include "BGameManager.h"
#include "BSoundManager.h"
#include "FacebookManager.h"
#include "KZCheckBox.h"
#include "KZCheckBoxLoader.h"
#include "KZFormat.h"
#include "KZUtils.h"
#include "LoadIndicator.h"
#include "Scenes/Cells/FriendsHelpCellLoader.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/FriendsScene/FriendsHelpLayerLoader.h"

#include "pf/bridge/JavaBridge.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/lists/TableView.h"
#include "pf/nodes/ControlButton.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/system/Random.h"

#include <algorithm>

namespace {

// The label's size, kept by the button when it lays its title out again.
void setTitleSize(pf::ControlButton* button, float size)
{
    button->setTitleTTFSizeForState(size, pf::kControlStateNormal);
    if (button->getTitleLabel()) button->getTitleLabel()->setFontSize(size);
}

} // namespace

kz::KZPopup* FriendsHelpLayer::createFriendsHelpLayer()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, FriendsHelpLayerLoader::loader());
    library->registerNodeLoader("CheckBox", kz::KZCheckBoxLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<FriendsHelpLayer*>(root);
    if (!popup) kz::log("FriendsHelpLayer: %s gave no list", kDesignerFile);
    return popup;
}

FriendsHelpLayer* FriendsHelpLayer::create()
{
    auto* popup = new FriendsHelpLayer();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

FriendsHelpLayer::FriendsHelpLayer() = default;

FriendsHelpLayer::~FriendsHelpLayer()
{
    kz::hideLoadIndicator(kz::LoadIndicator(kLoadIndicatorId));
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup("FriendsHelpLayer");
    if (UsersManager* users = UsersManager::existingManager()) users->removeListener(this);
    if (tableView) {
        // Rows a running download keeps alive must not call back into a list that went.
        if (pf::Node* rows = tableView->getContainer())
            for (pf::Node* child : rows->getChildren())
                if (auto* row = dynamic_cast<FriendHelpCell*>(child)) row->setDelegate(nullptr);
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
    pf::safeRelease(tableView);
    pf::safeRelease(btSend);
    pf::safeRelease(txtHelp);
    pf::safeRelease(btClose);
    pf::safeRelease(tableViewContainer);
}

bool FriendsHelpLayer::init()
{
    if (!kz::KZPopup::init()) return false;
    checkAll = false;
    UsersManager* users = UsersManager::sharedManager();
    users->refreshFriends(true);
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
    if (!tableViewContainer || tableView) {
        if (!tableViewContainer) kz::log("FriendsHelpLayer: no table area in %s", kDesignerFile);
        return;
    }
    const float s = BGameManager::sharedBManager()->getScale();
    const pf::Size area = tableViewContainer->getContentSize();
    const pf::Size tableSize(area.width - 6.0f * s, area.height - 105.0f * s);
    sizeCell = pf::Size(tableSize.width, 39.0f * s);
    friendList = UsersManager::sharedManager()->getNonPlayerFriends();

    tableView = pf::TableView::create(this, tableSize);
    tableView->retain();
    tableView->setPosition(pf::Point(3.0f * s, 60.0f * s));
    tableView->setDirection(pf::kScrollViewDirectionVertical);
    tableViewContainer->addChild(tableView);
    tableView->setContentOffset(pf::Point(0.0f, -tableView->getContentSize().height), false);
    tableView->setDelegate(this);
    tableView->setDataSource(this);
    tableView->setBounceable(false);
    tableView->setVerticalFillOrder(pf::kTableViewFillTopDown);
    tableView->reloadData();

    if (btSend) btSend->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);
    SocialUi::setTouchPriority(btClose, SocialUi::kControlPriority);
    SocialUi::setTouchPriority(tableView, SocialUi::kControlPriority);
    SocialUi::setTouchPriority(btSend, SocialUi::kControlPriority);
    if (txtHelp) {
        SocialUi::setFont(txtHelp);
        txtHelp->setString(SocialUi::translation("FBCOSTUME_INVITE_FRIEND_TITLE"));
    }
    updateLayer();
    tableView->reloadData();
}

void FriendsHelpLayer::closePopup()
{
    kz::KZPopup::closePopup();
}

unsigned int FriendsHelpLayer::numberOfCellsInTableView(pf::TableView*)
{
    return static_cast<unsigned int>((friendList.size() + 1) / 2);
}

pf::Size FriendsHelpLayer::cellSizeForTable(pf::TableView*)
{
    return sizeCell;
}

pf::TableViewCell* FriendsHelpLayer::tableCellAtIndex(pf::TableView* table, unsigned int idx)
{
    auto* cell = dynamic_cast<FriendHelpCell*>(table->dequeueCell());
    if (!cell) {
        pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::sharedNodeLoaderLibrary();
        library->registerNodeLoader("CheckBox", kz::KZCheckBoxLoader::loader());
        library->registerNodeLoader(FriendHelpCell::kDesignerClass, FriendsHelpCellLoader::loader());
        auto* reader = new pf::LayoutReader(library);
        cell =
            dynamic_cast<FriendHelpCell*>(reader->readNodeGraphFromFile(FriendHelpCell::kDesignerFile, this, sizeCell));
        reader->release();
        if (!cell) {
            kz::log("FriendsHelpLayer: %s gave no row", FriendHelpCell::kDesignerFile);
            return pf::TableViewCell::create();
        }
        cell->setDelegate(this);
    }
    const std::size_t first = 2 * static_cast<std::size_t>(idx);
    UserDataPtr one = first < friendList.size() ? friendList[first] : nullptr;
    UserDataPtr two = first + 1 < friendList.size() ? friendList[first + 1] : nullptr;
    auto chosen = [this](const UserDataPtr& user) {
        return user && std::find(checkedList.begin(), checkedList.end(), user) != checkedList.end();
    };
    cell->setBackgroundColor(static_cast<int>(idx % 2));
    cell->displayCell(one, two, chosen(one), chosen(two));
    return cell;
}

void FriendsHelpLayer::updateLayer()
{
    if (!btSend) return;
    if (!checkedList.empty()) {
        btSend->setTitleForState(SocialUi::spaced("INVITEFRIENDS_BUTTON_SEND"), pf::kControlStateNormal);
        setTitleSize(btSend, 14.0f);
    } else {
        setTitleSize(btSend, 8.0f);
        btSend->setTitleForState(SocialUi::spaced("ASKFRIENDS_50FRIENDS"), pf::kControlStateNormal);
    }
}

void FriendsHelpLayer::cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user)
{
    if (!checkBox || !user) return;
    if (checkBox->isChecked()) {
        checkedList.push_back(user);
    } else {
        auto found = std::find(checkedList.begin(), checkedList.end(), user);
        if (found != checkedList.end()) checkedList.erase(found);
    }
    updateLayer();
}

void FriendsHelpLayer::checkAllCell()
{
    if (checkAll)
        checkFriendsRandomly();
    else
        checkedList.clear();
    updateLayer();
    if (tableView) tableView->reloadData();
}

void FriendsHelpLayer::checkFriendsRandomly()
{
    checkedList = friendList;
    while (checkedList.size() > kMaxRandomFriends) {
        const auto at = static_cast<std::size_t>(pf::sys::lrand48()) % checkedList.size();
        checkedList.erase(checkedList.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void FriendsHelpLayer::sendInviteAction(pf::Ref*, pf::ControlEvent)
{
    BSoundManager::sharedSoundManager()->onClick();
    if (checkedList.empty()) checkFriendsRandomly();
    const std::vector<UserDataPtr> chosen = checkedList;
    FacebookManager::sharedFacebookManager()->inviteHelpSuitFriends(chosen, FacebookManager::InviteSourceInviteScreen);
}

void FriendsHelpLayer::UsersManager_getFriendsCallback()
{
    friendList = UsersManager::sharedManager()->getNonPlayerFriends();
    if (tableView) tableView->reloadData();
}

void FriendsHelpLayer::FriendHelpCell_cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user)
{
    cellChecked(checkBox, std::move(user));
}

void FriendsHelpLayer::FriendHelpCell_allCellChecked(bool checked)
{
    checkAll = checked;
    checkAllCell();
}
