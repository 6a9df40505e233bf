/*
 * Holds the shared working of two friend lists as static functions that act on the list passed in,
 * so the state stays in the list: friendList is what the table shows, checkedList what has been
 * chosen. enter builds the table, which asks the list for its rows, and the list passes that on to
 * rowCount and rowAt. Ticks reach choose or applyCheckAll, which change checkedList and then call
 * the list's updateLayer to bring the send button's title into line. destroy undoes the links to
 * the table, the rows, the bridge and the users manager.
 */
#include "FriendListUi.h"

#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "KZCheckBox.h"
#include "KZCheckBoxLoader.h"
#include "KZFormat.h"
#include "KZUtils.h"
#include "LoadIndicator.h"
#include "Scenes/Cells/FriendsCellLoader.h"
#include "Scenes/Cells/FriendsHelpCellLoader.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/FriendsScene/FriendsHelpLayer.h"
#include "Scenes/FriendsScene/FriendsLayer.h"
#include "Social/UsersManager.h"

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

template <class List, class Row, class RowLoader>
List* FriendListUi<List, Row, RowLoader>::readPopup(pf::NodeLoader* popupLoader)
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(List::kDesignerClass, popupLoader);
    library->registerNodeLoader("CheckBox", kz::KZCheckBoxLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(List::kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<List*>(root);
    // One test covers both failures, since the cast gives null for a file that yields nothing and
    // for a root of another class.
    if (!popup) kz::log("%s: %s gave no list", List::kDesignerClass, List::kDesignerFile);
    return popup;
}

template <class List, class Row, class RowLoader>
void FriendListUi<List, Row, RowLoader>::destroy(List& list, const char* bridgeGroup)
{
    kz::hideLoadIndicator(kz::LoadIndicator(List::kLoadIndicatorId));
    if (pf::JavaBridge* bridge = pf::JavaBridge::existing()) bridge->removeGroup(bridgeGroup);
    // The list registers itself as a bare pointer, so it has to leave the manager before its
    // memory goes. As with the bridge, an absent manager is simply skipped.
    if (UsersManager* users = UsersManager::existingManager()) users->removeListener(&list);
    if (pf::TableView* table = list.tableView) {
        // Rows a running download keeps alive must not call back into a list that went.
        if (pf::Node* rows = table->getContainer())
            for (pf::Node* child : rows->getChildren())
                if (auto* row = dynamic_cast<Row*>(child)) row->setDelegate(nullptr);
        // The table may outlive the release below while another owner holds it, so its two
        // pointers back to the list are cleared first.
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
    pf::safeRelease(list.tableView);
    pf::safeRelease(list.btSend);
    pf::safeRelease(list.btClose);
    pf::safeRelease(list.tableViewContainer);
}

template <class List, class Row, class RowLoader>
bool FriendListUi<List, Row, RowLoader>::enter(List& list, float bottomMargin, float y)
{
    // An existing table means the list is entering again; it is kept as it is, and false tells the
    // caller to skip its one-time set-up.
    if (!list.tableViewContainer || list.tableView) {
        if (!list.tableViewContainer) kz::log("%s: no table area in %s", List::kDesignerClass, List::kDesignerFile);
        return false;
    }
    const float s = BGameManager::sharedBManager()->getScale();
    const pf::Size area = list.tableViewContainer->getContentSize();
    // With a scale of 2, an area of 400 by 600 and a bottomMargin of 105, the table is 388 by 390
    // and each row 78 high.
    const pf::Size tableSize(area.width - 6.0f * s, area.height - bottomMargin * s);
    // Set before the table is created, because the table receives the list at once and the list
    // answers size queries from this field.
    list.sizeCell = pf::Size(tableSize.width, 39.0f * s);

    pf::TableView* table = pf::TableView::create(&list, tableSize);
    list.tableView = table;
    table->retain();
    table->setPosition(pf::Point(3.0f * s, y * s));
    table->setDirection(pf::kScrollViewDirectionVertical);
    list.tableViewContainer->addChild(table);
    table->setContentOffset(pf::Point(0.0f, -table->getContentSize().height), false);
    table->setDelegate(&list);
    table->setDataSource(&list);
    table->setBounceable(false);
    table->setVerticalFillOrder(pf::kTableViewFillTopDown);
    table->reloadData();

    if (list.btSend) list.btSend->setTitleTTFForState(SocialUi::kFont, pf::kControlStateNormal);
    SocialUi::setTouchPriority(list.btClose, SocialUi::kControlPriority);
    SocialUi::setTouchPriority(table, SocialUi::kControlPriority);
    SocialUi::setTouchPriority(list.btSend, SocialUi::kControlPriority);
    // Gives the send button its title and size for the current choice, after its font has been set
    // above.
    list.updateLayer();
    table->reloadData();
    return true;
}

template <class List, class Row, class RowLoader>
unsigned int FriendListUi<List, Row, RowLoader>::rowCount(const List& list)
{
    // Rounds up so that an odd last friend gets a row: 5 friends give 3 rows, 1 gives 1 and none
    // gives 0.
    return static_cast<unsigned int>((list.friendList.size() + 1) / 2);
}

template <class List, class Row, class RowLoader>
Row* FriendListUi<List, Row, RowLoader>::rowAt(List& list, pf::TableView* table, unsigned int idx,
                                               void (*prepare)(List&, Row&))
{
    auto* cell = dynamic_cast<Row*>(table->dequeueCell());
    if (!cell) {
        pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::sharedNodeLoaderLibrary();
        library->registerNodeLoader("CheckBox", kz::KZCheckBoxLoader::loader());
        library->registerNodeLoader(Row::kDesignerClass, RowLoader::loader());
        auto* reader = new pf::LayoutReader(library);
        cell = dynamic_cast<Row*>(reader->readNodeGraphFromFile(Row::kDesignerFile, &list, list.sizeCell));
        reader->release();
        if (!cell) {
            kz::log("%s: %s gave no row", List::kDesignerClass, Row::kDesignerFile);
            return nullptr;
        }
        // Set just on a newly read row; a reused one comes from this table and already has its
        // delegate.
        cell->setDelegate(&list);
    }
    const std::vector<UserDataPtr>& friends = list.friendList;
    // Row idx holds friends 2 * idx and the one after. With 5 friends, row 2 starts at 4 and index
    // 5 is past the end, so its second half gets a null user.
    const std::size_t first = 2 * static_cast<std::size_t>(idx);
    UserDataPtr one = first < friends.size() ? friends[first] : nullptr;
    UserDataPtr two = first + 1 < friends.size() ? friends[first + 1] : nullptr;
    auto chosen = [&list](const UserDataPtr& user) {
        return user && std::find(list.checkedList.begin(), list.checkedList.end(), user) != list.checkedList.end();
    };
    // Alternates 0 and 1 down the table; set on reused rows too, as they may have come from a row
    // of the other colour.
    cell->setBackgroundColor(static_cast<int>(idx % 2));
    if (prepare) prepare(list, *cell);
    cell->displayCell(one, two, chosen(one), chosen(two));
    return cell;
}

template <class List, class Row, class RowLoader>
void FriendListUi<List, Row, RowLoader>::setSendTitle(List& list, float sendSize, const char* allKey, float allSize)
{
    pf::ControlButton* button = list.btSend;
    if (!button) return;
    // The title depends on whether someone is chosen: the plain send text if so, otherwise the
    // caller's text for sending to a random pick, in its own size.
    if (!list.checkedList.empty()) {
        button->setTitleForState(SocialUi::spaced("INVITEFRIENDS_BUTTON_SEND"), pf::kControlStateNormal);
        setTitleSize(button, sendSize);
    } else {
        setTitleSize(button, allSize);
        button->setTitleForState(SocialUi::spaced(allKey), pf::kControlStateNormal);
    }
}

template <class List, class Row, class RowLoader>
void FriendListUi<List, Row, RowLoader>::choose(List& list, kz::KZCheckBox* checkBox, const UserDataPtr& user)
{
    if (!checkBox || !user) return;
    std::vector<UserDataPtr>& checked = list.checkedList;
    if (checkBox->isChecked()) {
        checked.push_back(user);
    } else {
        auto found = std::find(checked.begin(), checked.end(), user);
        // Removes one entry, which is enough as long as each friend is in the list once.
        if (found != checked.end()) checked.erase(found);
    }
    list.updateLayer();
}

template <class List, class Row, class RowLoader> void FriendListUi<List, Row, RowLoader>::applyCheckAll(List& list)
{
    if (list.checkAll)
        list.checkFriendsRandomly();
    else
        list.checkedList.clear();
    list.updateLayer();
    // The visible rows take their ticks from checkedList when they are filled, so they must be
    // filled again after a change made for the whole list.
    if (list.tableView) list.tableView->reloadData();
}

template <class List, class Row, class RowLoader> void FriendListUi<List, Row, RowLoader>::pickRandomly(List& list)
{
    std::vector<UserDataPtr>& checked = list.checkedList;
    checked = list.friendList;
    // Starts from all friends and drops random ones until the limit is met. With a limit of 50, 53
    // friends lose three and the rest keep their order; 50 or fewer are all taken. The size is
    // above zero inside the loop, so the remainder is valid.
    while (checked.size() > List::kMaxRandomFriends) {
        const auto at = static_cast<std::size_t>(pf::sys::lrand48()) % checked.size();
        checked.erase(checked.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

template <class List, class Row, class RowLoader>
std::vector<UserDataPtr> FriendListUi<List, Row, RowLoader>::toSend(List& list)
{
    BSoundManager::sharedSoundManager()->onClick();
    // The random pick is stored in checkedList, so it counts as the choice from here on; the
    // caller gets a copy.
    if (list.checkedList.empty()) list.checkFriendsRandomly();
    return list.checkedList;
}

template <class List, class Row, class RowLoader> void FriendListUi<List, Row, RowLoader>::reloadFriends(List& list)
{
    // Replaces the whole list. Before the table exists just the data changes, and enter shows it
    // later.
    list.friendList = UsersManager::sharedManager()->getNonPlayerFriends();
    if (list.tableView) list.tableView->reloadData();
}

// The template bodies are in this source file, so each list that uses them needs a line here, its
// headers above and the matching extern line in the header.
template class FriendListUi<FriendsLayer, FriendCell, FriendsCellLoader>;
template class FriendListUi<FriendsHelpLayer, FriendHelpCell, FriendsHelpCellLoader>;
