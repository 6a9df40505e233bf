#pragma once
// What the friend invitation list and the friends help list share: reading
// the popup, the two-friends-per-row table, the chosen friends, the random
// pick of at most 50 and the send button's title. The lists keep their own
// sizes, texts, rows and the request they send.

#include "Social/UserData.h"

#include <string>
#include <vector>

namespace kz {
class KZCheckBox;
} // namespace kz

namespace pf {
class NodeLoader;
class TableView;
} // namespace pf

// List is FriendsLayer or FriendsHelpLayer (which befriend it), Row its row
// class, RowLoader that row's designer loader.
template <class List, class Row, class RowLoader> class FriendListUi {
public:
    // The popup read from List's designer file with popupLoader; null (logged)
    // when the file gives none.
    static List* readPopup(pf::NodeLoader* popupLoader);
    // Leaves the users manager and the bridge group, detaches the rows.
    static void destroy(List& list, const char* bridgeGroup);
    // Builds the table in its area, bottomMargin points under the area's
    // height and placed y points up; false when there is no area or the
    // table exists already.
    static bool enter(List& list, float bottomMargin, float y);
    static unsigned int rowCount(const List& list);
    // A reused or newly read row, coloured and filled for row idx; null
    // (logged) when the row file gives none. prepare runs before the fill.
    static Row* rowAt(List& list, pf::TableView* table, unsigned int idx, void (*prepare)(List&, Row&) = nullptr);
    static void setSendTitle(List& list, float sendSize, const char* allKey, float allSize);
    static void choose(List& list, kz::KZCheckBox* checkBox, const UserDataPtr& user);
    static void applyCheckAll(List& list);
    static void pickRandomly(List& list);
    // The click, the random pick when nothing is chosen, then what to send.
    static std::vector<UserDataPtr> toSend(List& list);
    static void reloadFriends(List& list);

private:
    FriendListUi() = delete;
};

class FriendsLayer;
class FriendsHelpLayer;
class FriendCell;
class FriendHelpCell;
class FriendsCellLoader;
class FriendsHelpCellLoader;
extern template class FriendListUi<FriendsLayer, FriendCell, FriendsCellLoader>;
extern template class FriendListUi<FriendsHelpLayer, FriendHelpCell, FriendsHelpCellLoader>;
