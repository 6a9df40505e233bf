#include "FriendsLayer.h"

#include "BGameManager.h"
#include "BSoundManager.h"
#include "FacebookManager.h"
#include "KZCheckBox.h"
#include "KZCheckBoxLoader.h"
#include "KZFormat.h"
#include "KZUtils.h"
#include "LoadIndicator.h"
#include "Scenes/Cells/FriendsCellLoader.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/FriendsScene/FriendsLayerLoader.h"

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

kz::KZPopup* FriendsLayer::createFriendsLayer()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, FriendsLayerLoader::loader());
    library->registerNodeLoader("CheckBox", kz::KZCheckBoxLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<FriendsLayer*>(root);
    if (!popup) kz::log("FriendsLayer: %s gave no list", kDesignerFile);
    return popup;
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
    kz::hideLoadIndicator(kz::LoadIndicator(kLoadIndicatorId));
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup("FriendsLayer");
    if (UsersManager* users = UsersManager::existingManager()) users->removeListener(this);
    if (tableView) {
        // Rows a running download keeps alive must not call back into a list that went.
        if (pf::Node* rows = tableView->getContainer())
            for (pf::Node* child : rows->getChildren())
                if (auto* row = dynamic_cast<FriendCell*>(child)) row->setDelegate(nullptr);
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
    pf::safeRelease(tableView);
    pf::safeRelease(btSend);
    pf::safeRelease(btClose);
    pf::safeRelease(tableViewContainer);
}

bool FriendsLayer::init()
{
    if (!kz::KZPopup::init()) return false;
    checkAll = false;
    UsersManager* users = UsersManager::sharedManager();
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
    if (!tableViewContainer || tableView) {
        if (!tableViewContainer) kz::log("FriendsLayer: no table area in %s", kDesignerFile);
        return;
    }
    const float s = BGameManager::sharedBManager()->getScale();
    const pf::Size area = tableViewContainer->getContentSize();
    const pf::Size tableSize(area.width - 6.0f * s, area.height - 60.0f * s);
    sizeCell = pf::Size(tableSize.width, 39.0f * s);

    tableView = pf::TableView::create(this, tableSize);
    tableView->retain();
    tableView->setPosition(pf::Point(3.0f * s, 57.0f * s));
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
    updateLayer();
    tableView->reloadData();
}

void FriendsLayer::closePopup()
{
    kz::KZPopup::closePopup();
}

unsigned int FriendsLayer::numberOfCellsInTableView(pf::TableView*)
{
    return static_cast<unsigned int>((friendList.size() + 1) / 2);
}

pf::Size FriendsLayer::cellSizeForTable(pf::TableView*)
{
    return sizeCell;
}

pf::TableViewCell* FriendsLayer::tableCellAtIndex(pf::TableView* table, unsigned int idx)
{
    auto* cell = dynamic_cast<FriendCell*>(table->dequeueCell());
    if (!cell) {
        pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::sharedNodeLoaderLibrary();
        library->registerNodeLoader("CheckBox", kz::KZCheckBoxLoader::loader());
        library->registerNodeLoader(FriendCell::kDesignerClass, FriendsCellLoader::loader());
        auto* reader = new pf::LayoutReader(library);
        cell = dynamic_cast<FriendCell*>(reader->readNodeGraphFromFile(FriendCell::kDesignerFile, this, sizeCell));
        reader->release();
        if (!cell) {
            kz::log("FriendsLayer: %s gave no row", FriendCell::kDesignerFile);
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
    cell->setCheckAllState(checkAll);
    cell->displayCell(one, two, chosen(one), chosen(two));
    return cell;
}

void FriendsLayer::updateLayer()
{
    if (!btSend) return;
    if (!checkedList.empty()) {
        btSend->setTitleForState(SocialUi::spaced("INVITEFRIENDS_BUTTON_SEND"), pf::kControlStateNormal);
        setTitleSize(btSend, 22.0f);
    } else {
        setTitleSize(btSend, 9.0f);
        btSend->setTitleForState(SocialUi::spaced("INVITEFRIENDS_BUTTON_SENDALL"), pf::kControlStateNormal);
    }
}

void FriendsLayer::cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user)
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

void FriendsLayer::checkAllCell()
{
    if (checkAll)
        checkFriendsRandomly();
    else
        checkedList.clear();
    updateLayer();
    if (tableView) tableView->reloadData();
}

void FriendsLayer::checkFriendsRandomly()
{
    checkedList = friendList;
    while (checkedList.size() > kMaxRandomFriends) {
        const auto at = static_cast<std::size_t>(pf::sys::lrand48()) % checkedList.size();
        checkedList.erase(checkedList.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void FriendsLayer::sendInviteAction(pf::Ref*, pf::ControlEvent)
{
    BSoundManager::sharedSoundManager()->onClick();
    if (checkedList.empty()) checkFriendsRandomly();
    const std::vector<UserDataPtr> chosen = checkedList;
    FacebookManager::sharedFacebookManager()->inviteFriends(chosen, FacebookManager::InviteSourceInviteScreen);
}

void FriendsLayer::UsersManager_getFriendsCallback()
{
    friendList = UsersManager::sharedManager()->getNonPlayerFriends();
    if (tableView) tableView->reloadData();
}

void FriendsLayer::FriendCell_cellChecked(kz::KZCheckBox* checkBox, UserDataPtr user)
{
    if (!checkBox) return;
    if (user) {
        cellChecked(checkBox, std::move(user));
        return;
    }
    setCheckAll(checkBox->isChecked());
    checkAllCell();
}
