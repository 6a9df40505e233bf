/*
 * Shows one ranking list at a time in a popup and keeps it current while replies come in. init
 * copies the friend and world lists from UsersManager, ranks them, asks for newer ones and
 * registers as a listener; onEnter then builds the table and the login panel once. The table asks
 * back for its row count and its rows, which the static row helpers work out from list size,
 * session state and gap. Replies from UsersManager, a successful login and tab presses end in
 * refreshRankingTableView. The destructor has to unhook the listeners and delegates set up on the
 * way.
 */
#include "RankingView.h"

#include "Services/BCloudConnector.h"
#include "App/BGameManager.h"
#include "App/BSoundManager.h"
#include "KZFormat.h"
#include "KZUtils.h"
#include "LoadIndicator.h"
#include "Scenes/Cells/FacebookConnectionCellLoader.h"
#include "Scenes/Cells/RankingCellLoader.h"
#include "Scenes/Cells/SocialUi.h"
#include "Scenes/FriendsScene/FriendsLayer.h"
#include "Scenes/RankingView/RankingViewLoader.h"
#include "cloud/KZCloudCall.h"
#include "cloud/KZCloudConnector.h"
#include "cloud/KZCloudRequest.h"
#include "device/KZDevice.h"
#include "facebook/KZFacebookConnector.h"

#include "pf/base/Dictionary.h"
#include "pf/designer/LayoutReader.h"
#include "pf/designer/NodeLoaderLibrary.h"
#include "pf/events/NotificationCenter.h"
#include "pf/lists/TableView.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/Menu.h"
#include "pf/nodes/MenuItemImage.h"
#include "pf/scene/Director.h"
#include "pf/scene/LayerColor.h"
#include "pf/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace {

// Length of the fixed head of the world list, and so also the index of the first entry below it,
// which decides whether there is a gap.
constexpr std::size_t kTopTen = 10;
const pf::Color3B kStripeColor(225, 250, 247);

float gameScale()
{
    return BGameManager::sharedBManager()->getScale();
}

bool sessionOpen()
{
    return kz::KZFacebookConnector::sharedConnector()->getIsSessionOpen();
}

} // namespace

// A root of another class becomes null through the cast, just like no root at all, so a caller
// needs a single check.
kz::KZPopup* RankingView::createRankingView()
{
    pf::NodeLoaderLibrary* library = pf::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader(kDesignerClass, RankingViewLoader::loader());
    auto* reader = new pf::LayoutReader(library);
    pf::Node* root = reader->readNodeGraphFromFile(kDesignerFile);
    reader->release();
    auto* popup = dynamic_cast<RankingView*>(root);
    if (!popup) kz::log("RankingView: %s gave no ranking popup", kDesignerFile);
    return popup;
}

// A failed init deletes the view directly because it has not been autoreleased yet. On success the
// caller gets an autoreleased view and must retain it to keep it.
RankingView* RankingView::create()
{
    auto* view = new RankingView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

RankingView::RankingView() = default;

RankingView::~RankingView()
{
    // Callbacks are cut off first, so none can reach a view whose members are being released. The
    // manager is fetched through existingManager here, and a null result is handled.
    FacebookManager::removeListener(this);
    if (UsersManager* users = UsersManager::existingManager()) users->removeListener(this);
    pf::NotificationCenter::shared()->removeAllObservers(this);
    if (tableView) {
        // Rows a running download keeps alive must not call back into a list that went.
        if (pf::Node* rows = tableView->getContainer())
            for (pf::Node* child : rows->getChildren())
                if (auto* row = dynamic_cast<RankingCell*>(child)) row->setDelegate(nullptr);
        // Something else may still hold a reference to the table, so its pointers back to this
        // view are cleared before our reference goes.
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
    pf::safeRelease(tableView);
    pf::safeRelease(loaderLibrary);
    pf::safeRelease(btClose);
    pf::safeRelease(btToogleRanking);
    pf::safeRelease(btRankingFriends);
    pf::safeRelease(btRankingWorld);
    pf::safeRelease(containerTableView);
    pf::safeRelease(containerRankingTitle);
    pf::safeRelease(loginContainer);
    pf::safeRelease(rankingTitle);
    // The login row follows the same rule: its way back to this view is closed before the
    // reference is dropped.
    if (connectionCell) connectionCell->setDelegate(nullptr);
    pf::safeRelease(connectionCell);
}

bool RankingView::init()
{
    if (!kz::KZPopup::init()) return false;

    loaderLibrary = pf::NodeLoaderLibrary::sharedNodeLoaderLibrary();
    loaderLibrary->retain();
    loaderLibrary->registerNodeLoader(RankingCell::kDesignerClass, RankingCellLoader::loader());
    loaderLibrary->registerNodeLoader(FacebookConnectionCell::kDesignerClass, FacebookConnectionCellLoader::loader());

    // The lists at hand are ranked first, so the table has something to show before a reply
    // arrives; the two UsersManager callbacks later put newer lists in their place.
    UsersManager* users = UsersManager::sharedManager();
    friendsRank = users->getFriendsRank();
    sortFriends();
    worldRank = users->getWorldRank();
    sortWorld();

    users->refreshPlayer();
    users->refreshFriends(true);
    users->refreshWorld(false);

    pf::NotificationCenter::shared()->addObserver(this, notification_selector(RankingView::connectionDidfailed),
                                                  kz::KZCloudConnector::kRequestFailedNotification);
    rankingType = UserData::kRankingFriends;
    users->addListener(this);
    FacebookManager::addListener(this);

    // The login row is read here but placed in onEnter, once the sizes are known, so it is
    // retained to survive in between. A null row is allowed: onEnter then builds the striped panel
    // without it.
    auto* reader = new pf::LayoutReader(loaderLibrary);
    connectionCell =
        dynamic_cast<FacebookConnectionCell*>(reader->readNodeGraphFromFile(FacebookConnectionCell::kDesignerFile));
    reader->release();
    if (connectionCell)
        connectionCell->retain();
    else
        kz::log("RankingView: %s gave no login row", FacebookConnectionCell::kDesignerFile);
    return true;
}

pf::SEL_MenuHandler RankingView::onResolveMenuSelector(pf::Ref* target, const std::string& selectorName)
{
    PF_BIND_MENU_SELECTOR(this, "onSwitch", RankingView::onSwitch)
    return kz::KZPopup::onResolveMenuSelector(target, selectorName);
}

pf::SEL_ControlHandler RankingView::onResolveControlSelector(pf::Ref* target, const std::string& selectorName)
{
    return kz::KZPopup::onResolveControlSelector(target, selectorName);
}

// A field whose name the layout lacks stays null, which is why the other methods test these
// pointers before use. The strings have to match the layout letter for letter, including the
// spelling of btToogleRanking.
bool RankingView::onAssignMember(pf::Ref* target, const std::string& memberName, pf::Node* node)
{
    PF_BIND_MEMBER(this, "btClose", pf::Menu, btClose)
    PF_BIND_MEMBER(this, "containerTableView", pf::Node, containerTableView)
    PF_BIND_MEMBER(this, "containerRankingTitle", pf::Node, containerRankingTitle)
    PF_BIND_MEMBER(this, "btToogleRanking", pf::Menu, btToogleRanking)
    PF_BIND_MEMBER(this, "btRankingFriends", pf::MenuItemImage, btRankingFriends)
    PF_BIND_MEMBER(this, "btRankingWorld", pf::MenuItemImage, btRankingWorld)
    PF_BIND_MEMBER(this, "rankingTitle", pf::LabelTTF, rankingTitle)
    return kz::KZPopup::onAssignMember(target, memberName, node);
}

void RankingView::onEnter()
{
    kz::KZPopup::onEnter();
    SocialUi::setTouchPriority(btToogleRanking, SocialUi::kControlPriority);
    SocialUi::setTouchPriority(btClose, SocialUi::kControlPriority);
    SocialUi::setFont(rankingTitle);
    // An existing table means the view was entered before. Building again would lose the reference
    // to the first table and stack a second one on top of it.
    if (!containerTableView || tableView) {
        if (!containerTableView) kz::log("RankingView: no table area in %s", kDesignerFile);
        return;
    }

    const float s = gameScale();
    const pf::Point origin = containerTableView->getPosition();
    const pf::Size area = containerTableView->getContentSize();
    const float titleHeight = 33.0f * s;
    if (containerRankingTitle) {
        containerRankingTitle->setContentSize(pf::Size(area.width - 6.0f * s, titleHeight));
        containerRankingTitle->setPosition(pf::Point(3.0f * s, area.height - 3.0f * s));
    }
    // Worked out from the container's own position, so the result is in the coordinates of the
    // container's parent, unlike the table and title positions, which are inside the container.
    if (btToogleRanking) btToogleRanking->setPosition(pf::Point(origin.x - area.width / 2.0f, origin.y + area.height));

    // The height loses 42s: 33s for the title and 9s for margins. With s = 1 and an area of 300 x
    // 400 the table is 294 x 358 and a row 294 x 37.
    tableSize = pf::Size(area.width - 6.0f * s, area.height - 3.0f * s - titleHeight - 6.0f * s);
    tablePosition = pf::Point(3.0f * s, 3.0f * s);
    cellSize = pf::Size(tableSize.width, 37.0f * s);

    tableView = pf::TableView::create(this, tableSize);
    tableView->retain();
    tableView->setDelegate(this);
    tableView->setPosition(tablePosition);
    tableView->setBounceable(false);
    tableView->setDirection(pf::kScrollViewDirectionVertical);
    tableView->setVerticalFillOrder(pf::kTableViewFillTopDown);
    SocialUi::setTouchPriority(tableView, SocialUi::kControlPriority);
    containerTableView->addChild(tableView);

    // The login panel starts at the table's position but is one row lower in height, so the
    // table's first row stays uncovered above it.
    const float rowHeight = cellSize.height;
    const float wb = tableSize.width;
    const float hb = tableSize.height - rowHeight;
    loginContainer = pf::Node::create();
    loginContainer->retain();
    loginContainer->setPosition(pf::Point(3.0f * s, 3.0f * s));
    loginContainer->setContentSize(pf::Size(wb, hb));
    loginContainer->setVisible(false);
    containerTableView->addChild(loginContainer);

    // Stripes in the slots of rows 2, 4, 6, ...; the lowest is cut at the bottom.
    float y = std::trunc(hb - 2.0f * rowHeight);
    // With rowHeight 37 and hb 200, y runs through 126, 52 and -22. The last stripe is moved up to
    // 0 and made 15 high, so nothing sticks out below the panel; the next y, -96, ends the loop.
    while (y + rowHeight >= 0.0f) {
        const float y0 = std::max(y, 0.0f);
        auto* stripe = pf::LayerColor::create(pf::Color4B(kStripeColor.r, kStripeColor.g, kStripeColor.b, 255), wb,
                                              rowHeight - std::fabs(y - y0));
        stripe->setPosition(pf::Point(0.0f, y0));
        loginContainer->addChild(stripe);
        y = std::trunc(y - 2.0f * rowHeight);
    }
    if (connectionCell) {
        connectionCell->setPosition(pf::Point(wb / 2.0f, 0.0f));
        connectionCell->setScale(s);
        connectionCell->setDelegate(this);
        loginContainer->addChild(connectionCell);
    }
    // Has to come last: it reloads the table and settles whether the login panel is visible, so
    // both must exist by now.
    switchRankingView(UserData::kRankingFriends);
}

void RankingView::hideLoadIndicator()
{
    kz::hideLoadIndicator(kz::LoadIndicator(kLoadIndicatorId));
}

void RankingView::closePopup()
{
    hideLoadIndicator();
    if (BCloudConnector* cloud = BCloudConnector::sharedConnector()) cloud->setCanShowConflictPopup(true);
    kz::KZPopup::closePopup();
}

void RankingView::switchRankingView(UserData::UserDataRankingType type)
{
    // Set before the reload, because the row count and the rows are chosen by rankingType. A type
    // other than friends or world leaves title and tabs alone and gives an empty table.
    rankingType = type;
    if (type == UserData::kRankingFriends) {
        if (rankingTitle) rankingTitle->setString(SocialUi::translation("RANKING_TITLE"));
        if (btRankingFriends) btRankingFriends->selected();
        if (btRankingWorld) btRankingWorld->unselected();
    } else if (type == UserData::kRankingWorld) {
        if (rankingTitle) rankingTitle->setString(SocialUi::translation("RANKING_WORLD_TITLE"));
        if (btRankingWorld) btRankingWorld->selected();
        if (btRankingFriends) btRankingFriends->unselected();
    }
    hideLoadIndicator();
    refreshRankingTableView();
}

void RankingView::refreshRankingTableView()
{
    // The listeners are registered in init, so a reply can arrive before onEnter has made the
    // table. The new list is kept and shown when the table is built.
    if (!tableView) return;
    tableView->reloadData();
    // Follows reloadData because the offset needs the content height of the new rows. Rows fill
    // from the top down, so the offset is the full height, negated, to bring the first row into
    // view.
    tableView->setContentOffset(pf::Point(0.0f, -tableView->getContentSize().height), false);
    tableView->scrollViewDidScroll(tableView);
    if (loginContainer) loginContainer->setVisible(rankingType == UserData::kRankingFriends && !sessionOpen());
}

// Tabs are told apart by their tag; a sender with another tag changes nothing.
void RankingView::onSwitch(pf::Ref* sender)
{
    auto* item = dynamic_cast<pf::Node*>(sender);
    if (!item) return;
    if (item->getTag() == kWorldTabTag)
        switchRankingView(UserData::kRankingWorld);
    else if (item->getTag() == kFriendsTabTag)
        switchRankingView(UserData::kRankingFriends);
}

pf::Size RankingView::cellSizeForTable(pf::TableView*)
{
    return cellSize;
}

// With a closed session there are no invite rows. With an open one, up to six entries get one
// extra row: 0 entries give 1 row, 6 give 7. From seven on, one invite row follows each three
// entries that have another after them: 7 entries give 7 + 6 / 3 = 9 rows, 10 give 13.
unsigned int RankingView::friendsRowCount(std::size_t n, bool open)
{
    if (!open) return static_cast<unsigned int>(n);
    if (n + 1 <= 7) return static_cast<unsigned int>(n + 1);
    // One invite row every fourth row, and every entry still gets its row.
    return static_cast<unsigned int>(n + (n - 1) / 3);
}

// Rows 3, 7, 11 and so on are invite rows, and later entries move down by the number of invite
// rows above them: row 4 shows entry 3, row 8 shows entry 6. A row past the last entry also gives
// -1, so one entry is followed by an invite row at row 1.
long RankingView::friendsEntryForRow(unsigned int row, std::size_t n, bool open)
{
    if (!open) return row < n ? static_cast<long>(row) : -1;
    if ((row + 1) % 4 == 0) return -1;
    const std::size_t i = row - (row + 1) / 4;
    return i < n ? static_cast<long>(i) : -1;
}

// Relies on sortWorld having numbered the list. If the eleventh entry has rank 240 there is a gap;
// if it has rank 11 the list runs on without one.
bool RankingView::worldHasGap(const std::vector<UserDataPtr>& world)
{
    return world.size() > kTopTen && world[kTopTen]->getRank(UserData::kRankingWorld) != 11;
}

// With a gap, row 9 shows entry 9, row 10 the separator and row 11 entry 10. The list size is not
// known here, so the caller checks the upper bound.
long RankingView::worldEntryForRow(unsigned int row, bool gap)
{
    if (gap && row == kTopTen) return -1;
    return gap && row > kTopTen ? static_cast<long>(row) - 1 : static_cast<long>(row);
}

// Has to use the same list, session state and gap test as tableCellAtIndex, or rows and entries
// drift apart. A change in any of them therefore needs a reload.
unsigned int RankingView::numberOfCellsInTableView(pf::TableView*)
{
    if (rankingType == UserData::kRankingFriends) return friendsRowCount(friendsRank.size(), sessionOpen());
    if (rankingType == UserData::kRankingWorld)
        return static_cast<unsigned int>(worldRank.size() + (worldHasGap(worldRank) ? 1 : 0));
    return 0;
}

pf::TableViewCell* RankingView::tableCellAtIndex(pf::TableView* table, unsigned int idx)
{
    auto* cell = dynamic_cast<RankingCell*>(table->dequeueCell());
    if (!cell) {
        auto* reader = new pf::LayoutReader(loaderLibrary);
        cell = dynamic_cast<RankingCell*>(reader->readNodeGraphFromFile(RankingCell::kDesignerFile, this, cellSize));
        reader->release();
        if (!cell) {
            kz::log("RankingView: %s gave no row", RankingCell::kDesignerFile);
            return pf::TableViewCell::create();
        }
        // Set when the row is made; a dequeued row skips this block and keeps the delegate it has.
        cell->setDelegate(this);
    }

    const auto parity = static_cast<RankingCell::RankingCellStyle>(idx % 2);
    const UserDataPtr player = UsersManager::sharedManager()->getPlayer();
    auto userRow = [&](const UserDataPtr& user) {
        // The player's row is found by id, not by pointer, so another object for the same user is
        // still marked. The own style replaces the stripe of an even or odd row.
        const bool own = player && user && user->getAuid() == player->getAuid();
        cell->initRankingCell(RankingCell::kRankingCellUser, own ? RankingCell::kRankingCellStyleOwn : parity, user,
                              rankingType);
    };

    if (rankingType == UserData::kRankingFriends) {
        const long entry = friendsEntryForRow(idx, friendsRank.size(), sessionOpen());
        if (entry < 0)
            cell->initRankingCell(RankingCell::kRankingCellInviteFriends, parity, nullptr, UserData::kRankingWorld);
        else
            userRow(friendsRank[static_cast<std::size_t>(entry)]);
    } else if (rankingType == UserData::kRankingWorld) {
        const long entry = worldEntryForRow(idx, worldHasGap(worldRank));
        if (entry < 0)
            cell->initRankingCell(RankingCell::kRankingCellSeparator, parity, nullptr, UserData::kRankingWorld);
        else if (static_cast<std::size_t>(entry) < worldRank.size())
            userRow(worldRank[static_cast<std::size_t>(entry)]);
    }
    return cell;
}

// Ranks are written into the user objects themselves, not kept beside the list, and count from 1
// without shared places for equal distances.
void RankingView::sortFriends()
{
    std::sort(friendsRank.begin(), friendsRank.end(), UserData::SortMaxDistanceDesc);
    int rank = 1;
    for (const UserDataPtr& user : friendsRank)
        user->setRank(UserData::kRankingFriends, rank++);
}

// The list may be the top ten plus a block around the player from further down. The smallest rank
// above 10 is taken as the start of that block before the old ranks are overwritten. If none is
// above 10, the block starts at 11.
void RankingView::sortWorld()
{
    int base = 0;
    for (const UserDataPtr& user : worldRank) {
        const int rank = user->getRank(UserData::kRankingWorld);
        if (rank > static_cast<int>(kTopTen) && (base == 0 || rank < base)) base = rank;
    }
    if (base == 0) base = 11;

    std::sort(worldRank.begin(), worldRank.end(), UserData::SortMaxDistanceDesc);
    int position = 1;
    int rank = 1;
    for (const UserDataPtr& user : worldRank) {
        // The eleventh entry jumps to base and the rest count on from there: with base 240,
        // entries 11, 12 and 13 get ranks 240, 241 and 242.
        if (position == 11) rank = base;
        user->setRank(UserData::kRankingWorld, rank);
        ++position;
        ++rank;
    }

    if (worldHasGap(worldRank) && worldRank[kTopTen] == UsersManager::sharedManager()->getPlayer() &&
        !forcedWorldRefresh) {
        // Set before the request, so a sort caused by its reply, however soon, finds the flag
        // already up.
        forcedWorldRefresh = true;
        UsersManager::sharedManager()->refreshWorld(true);
    }
}

void RankingView::UsersManager_getFriendsCallback()
{
    friendsRank = UsersManager::sharedManager()->getFriendsRank();
    sortFriends();
    refreshRankingTableView();
}

void RankingView::UsersManager_getRankingCallback()
{
    worldRank = UsersManager::sharedManager()->getWorldRank();
    sortWorld();
    refreshRankingTableView();
}

void RankingView::FacebookManager_onLoginSuccess()
{
    hideLoadIndicator();
    refreshRankingTableView();
}

void RankingView::FacebookManager_onLoginFail()
{
    hideLoadIndicator();
}

void RankingView::FacebookConnectionCell_connectToFbAction(FacebookConnectionCell*)
{
    // Without a network neither the login nor its indicator is started.
    if (!SocialUi::checkNetwork()) return;
    BSoundManager::sharedSoundManager()->onClick();
    FacebookManager::sharedFacebookManager()->login();

    kz::LoadIndicator indicator(kLoadIndicatorId);
    indicator.setIndicatorColor({190.0f / 255.0f, 240.0f / 255.0f, 235.0f / 255.0f});
    indicator.setColor({59.0f / 255.0f, 146.0f / 255.0f, 134.0f / 255.0f});
    // g serves as the indicator's scale and as the divisor of its offsets, hence the test that it
    // is above zero.
    const float g = kz::KZDevice::getGLScale() * 0.5f;
    indicator.scale = g;
    indicator.margin = 10.0f;
    if (tableView && g > 0.0f) {
        const pf::Point world = tableView->convertToWorldSpace(pf::Point(0.0f, 0.0f));
        const pf::Size view = tableView->getViewSize();
        const pf::Size window = pf::Director::shared()->getWinSize();
        // Offsets are distances from the window centre divided by g, with y counted the other way
        // round. For a window height of 800, a table at y 100 that is 400 high and g = 0.5,
        // yOffset is (400 - 100 - 100) / 0.5 = 400, a quarter of the way up the table.
        indicator.xOffset = (world.x + view.width / 2.0f - window.width / 2.0f) / g;
        indicator.yOffset = (window.height / 2.0f - world.y - view.height / 4.0f) / g;
    }
    kz::showLoadIndicator(indicator);
}

// This popup closes even if no friends layer could be made.
void RankingView::RankingCell_inviteFriends(RankingCell*)
{
    if (kz::KZPopup* friends = FriendsLayer::createFriendsLayer())
        friends->appearInView(pf::Director::shared()->getRunningScene());
    closePopup();
}

void RankingView::connectionDidfailed(pf::Ref* dictionary)
{
    auto* info = dynamic_cast<pf::Dictionary*>(dictionary);
    if (!info) return;
    auto* request = dynamic_cast<kz::KZCloudRequest*>(info->objectForKey("request"));
    if (!request) return;
    const std::vector<kz::KZCloudCall>& calls = request->getCalls();
    // Other failed requests are ignored, and of a batch just the first call counts, so a
    // getFriends further back leaves the indicator up.
    if (!calls.empty() && calls.front().getMethod() == "getFriends") hideLoadIndicator();
}
