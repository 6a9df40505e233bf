/*
 * Walks a scripted player through the ranking popup and its invitation list, and supplies the
 * sample friends and world ranking for the cloud service. addSamplePlayers installs those replies,
 * so it has to run before a visit that should see them. visit opens the popup from the home menu
 * bar; inRanking logs in if needed, waits for friends, has findOwnWorldRow look for the player's
 * row, then goes on to an invitation. Findings gather in m_replies and m_invitations for summary.
 * A missing button or row is noted and the visit goes on or ends normally; false means the tour
 * itself failed.
 */
#include "HostSocialVisit.h"

#include "HostHomeTour.h"
#include "HostScreens.h"

#include "KZPopup.h"
#include "Scenes/Cells/FacebookConnectionCell.h"
#include "Scenes/Cells/FacebookConnectionCellMini.h"
#include "Scenes/Cells/RankingCell.h"
#include "Scenes/FriendsScene/FriendsLayer.h"
#include "Scenes/HomeScene/HomeLayer.h"
#include "Scenes/Menu/MenuNode.h"
#include "Scenes/RankingView/RankingView.h"
#include "Social/UsersManager.h"
#include "facebook/KZFacebookConnector.h"

#include "support/server/CloudService.h"
#include "support/server/ImageRoutes.h"
#include "support/server/ScriptedServer.h"
#include "support/server/ServerReply.h"
#include "support/server/ServerRequest.h"

#include "pf/lists/TableView.h"
#include "pf/nodes/LabelTTF.h"
#include "pf/nodes/MenuItem.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

namespace {

// The rank of the eleventh entry in the sorted sample list, whoever that is: positions run 1 to
// 10, jump to 4518 and count on by one.
constexpr int kFirstRankPastTopTen = 4518;

struct SampleFriend {
    const char* id;
    const char* firstName;
    const char* lastName;
    int auid; // 0: does not play
    int best;
    int level;
};

// Around the sample player's best of 640 m: two ahead, three a run can beat.
const SampleFriend kFriends[] = {
    {"100002", "Rex", "Martin", 2002, 910, 7},  {"100003", "Lola", "Petit", 2003, 705, 6},
    {"100004", "Max", "Durand", 2004, 520, 4},  {"100005", "Nina", "Roux", 2005, 260, 3},
    {"100006", "Oscar", "Blanc", 2006, 140, 2}, {"100007", "Paul", "Morel", 0, 0, 0},
    {"100008", "Iris", "Faure", 0, 0, 0},       {"100009", "Zoe", "Girard", 0, 0, 0},
};

Json::Value friendsReply()
{
    Json::Value list(Json::arrayValue);
    for (const SampleFriend& f : kFriends) {
        Json::Value entry(Json::objectValue);
        entry["facebook"]["nid"] = f.id;
        entry["facebook"]["firstname"] = f.firstName;
        entry["facebook"]["lastname"] = f.lastName;
        // A friend with auid 0 gets no "data" object at all, so his zero best and level are never
        // sent. Paul's entry, for instance, holds only the "facebook" part, while Rex's also
        // carries 2002, 910 and 7.
        if (f.auid != 0) {
            entry["data"]["auid"] = f.auid;
            entry["data"]["maxDistance"] = f.best;
            entry["data"]["currentLevel"] = f.level;
        }
        list.append(entry);
    }
    return list;
}

// A decimal number, 0 when the text is not one.
int decimal(const std::string& text)
{
    // strtol leaves end at the first character it could not use, so "12a" gives 0 rather than 12.
    // The range test comes before the cast because a long can be wider than an int.
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX ? 0 : static_cast<int>(parsed);
}

// A call's integer, sent as text in a form or as a number in a batch.
int integerParam(const Json::Value& params, const char* name)
{
    // The object test comes first because looking up a name is only valid on an object or null
    // value. A missing name yields a null value, which is neither an integer nor a string and so
    // ends as 0.
    const Json::Value& value = params.isObject() ? params[name] : Json::Value::nullSingleton();
    if (value.isInt()) return value.asInt();
    return value.isString() ? decimal(value.asString()) : 0;
}

// Takes no arguments so that inRanking can both ask it directly and hand it to stepUntil as the
// condition to wait for.
bool sessionOpen()
{
    return kz::KZFacebookConnector::sharedConnector()->getIsSessionOpen();
}

// Finds a popup by its class in the list HostScreens keeps, passing over those that are not
// running. Callers ask again after stepping frames instead of trusting an older pointer, because a
// popup may have gone in the meantime.
template <class Popup> Popup* onTop()
{
    for (kz::KZPopup* popup : HostScreens::popups())
        if (auto* found = dynamic_cast<Popup*>(popup); found && found->isRunning()) return found;
    return nullptr;
}

// Searches the popup's whole tree for the login button. The row can be either of two cell classes,
// full or mini, and both name the same action. Null when neither offers it, which the caller notes
// as a missing login row.
pf::Node* loginRow(pf::Node* popup)
{
    std::vector<pf::Node*> stack{popup};
    while (!stack.empty()) {
        pf::Node* node = stack.back();
        stack.pop_back();
        if (auto* cell = dynamic_cast<FacebookConnectionCell*>(node))
            if (pf::Node* item = HostScreens::findMenuItem(cell, cell, "connectToFbAction")) return item;
        if (auto* cell = dynamic_cast<FacebookConnectionCellMini*>(node))
            if (pf::Node* item = HostScreens::findMenuItem(cell, cell, "connectToFbAction")) return item;
        for (pf::Node* child : node->getChildren())
            stack.push_back(child);
    }
    return nullptr;
}

// A tab of the popup, by its tag.
pf::Node* tab(RankingView* ranking, int tag)
{
    // The tabs share this one handler, so the handler tells a tab from other menu items and the
    // tag tells the tabs apart. A tab that is disabled or cannot be touched is not returned, and
    // the callers must expect null.
    const pf::SEL_MenuHandler onSwitch = ranking->onResolveMenuSelector(ranking, "onSwitch");
    std::vector<pf::Node*> stack{ranking};
    while (!stack.empty()) {
        pf::Node* node = stack.back();
        stack.pop_back();
        auto* item = dynamic_cast<pf::MenuItem*>(node);
        if (item && item->getSelector() == onSwitch && item->getTag() == tag && item->isEnabled() &&
            HostScreens::touchable(item))
            return item;
        for (pf::Node* child : node->getChildren())
            stack.push_back(child);
    }
    return nullptr;
}

// The player's own row, when the list's window shows it.
RankingCell* ownRow(RankingView* ranking)
{
    pf::TableView* table = ranking->getTableView();
    const UserDataPtr player = UsersManager::sharedManager()->getPlayer();
    if (!table || !player) return nullptr;
    std::vector<pf::Node*> stack{table};
    while (!stack.empty()) {
        pf::Node* node = stack.back();
        stack.pop_back();
        auto* cell = dynamic_cast<RankingCell*>(node);
        // The row is recognised by comparing user data pointers, not ids, so it matches only when
        // the cell holds the very object UsersManager gives as the player. A cell that exists but
        // lies outside the list's window does not count, which is what makes findOwnWorldRow keep
        // scrolling.
        if (cell && cell->getUser() == player && HostScreens::touchable(cell) && HostScreens::inListWindow(table, cell))
            return cell;
        for (pf::Node* child : node->getChildren())
            stack.push_back(child);
    }
    return nullptr;
}

// Returns the invite button of the first ranking cell found to have one, or null. The cells are
// those present now, so the search is repeated after the list scrolls.
pf::Node* inviteRow(pf::Node* popup)
{
    std::vector<pf::Node*> stack{popup};
    while (!stack.empty()) {
        pf::Node* node = stack.back();
        stack.pop_back();
        if (auto* cell = dynamic_cast<RankingCell*>(node))
            if (pf::Node* button = HostScreens::findControl(cell, cell, "inviteFriendsAction")) return button;
        for (pf::Node* child : node->getChildren())
            stack.push_back(child);
    }
    return nullptr;
}

} // namespace

// Builds the whole list first and numbers it after sorting, so the player's rank follows from his
// best. With 640 m he falls between 645 and 631 and gets 4520; with 700 m he gets 4518 and the
// three runners move down one.
Json::Value HostSocialVisit::sampleWorldRanking(int auid, int best)
{
    struct Entry {
        int auid;
        std::string name;
        int best;
    };
    std::vector<Entry> entries;
    // The champions' bests fall from 19100 m to 11000 m in steps of 900, so a player must pass
    // 11000 m to enter the top ten.
    for (int place = 1; place <= 10; ++place)
        entries.push_back({9000 + place, "champion-" + std::to_string(place), 20000 - 900 * place});
    for (const Entry& runner :
         {Entry{7518, "runner-4518", 652}, Entry{7519, "runner-4519", 645}, Entry{7521, "runner-4521", 631}})
        entries.push_back(runner);
    if (auid != 0) entries.push_back({auid, "", best});
    // The stable sort keeps insertion order on equal bests. The player was added last, so he lands
    // behind a runner with the same distance.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.best > b.best; });
    Json::Value list(Json::arrayValue);
    int position = 0;
    for (const Entry& e : entries) {
        // Past the top ten the known ranks go on far down.
        position = position == 10 ? kFirstRankPastTopTen : position + 1;
        Json::Value entry(Json::objectValue);
        entry["position"] = position;
        entry["data"]["auid"] = e.auid;
        if (!e.name.empty()) entry["data"]["leaderboardName"] = e.name;
        entry["data"]["maxDistance"] = e.best;
        entry["data"]["currentLevel"] = 9;
        list.append(entry);
    }
    return list;
}

void HostSocialVisit::addSamplePlayers(bimtest::ScriptedServer& server, bimtest::CloudService& cloud)
{
    cloud.setResults("getFriends", friendsReply());
    // The ranking is computed at each call, since the player's best arrives with the request. The
    // friends' reply above is fixed once.
    cloud.setResponder("getRanking", [](const std::string& auid, const Json::Value& params) {
        return sampleWorldRanking(decimal(auid), integerParam(params, "bestscore"));
    });
    // One small real picture per friend, where the picture host's address puts it.
    unsigned char shade = 40;
    for (const SampleFriend& f : kFriends) {
        // Each friend gets a different first colour component, from 40 up to 215 in steps of 25,
        // so the pictures can be told apart. The route's handler captures the bytes by copy
        // because it runs long after this loop has ended.
        const std::string bytes = bimtest::ImageRoutes::jpeg(50, 50, {shade, 120, 200, 255});
        shade = static_cast<unsigned char>(shade + 25);
        server.route("GET", std::string("/") + f.id + "/picture", [bytes](const bimtest::ServerRequest&) {
            return bimtest::ServerReply::bytes(bytes, "image/jpeg");
        });
    }
}

bool HostSocialVisit::visit(HostHomeTour& tour)
{
    HomeLayer* home = HostScreens::homeLayer();
    auto* bar = home ? HostScreens::findNode<MenuNode>(home) : nullptr;
    pf::Node* opener = bar ? HostScreens::findMenuItem(bar, bar, "displayRankingAction") : nullptr;
    if (!opener || !tour.tap(opener)) {
        tour.noteVisit("ranking popup (no button)");
        return !tour.failed();
    }
    kz::KZPopup* ranking = tour.waitForPopup({});
    if (tour.failed()) return false;
    if (!dynamic_cast<RankingView*>(ranking)) {
        tour.noteVisit("ranking popup (did not open)");
        return true;
    }
    tour.noteVisit(HostScreens::popupName(ranking));
    // The popup may be closed while inRanking steps frames, and isRunning is asked of it
    // afterwards. The extra reference keeps the object alive until then, so no return may be
    // placed between retain and release.
    ranking->retain();
    const bool ok = inRanking(tour);
    // Whatever is still up closes through its own button before the run.
    if (ok && ranking->isRunning()) tour.close(ranking);
    ranking->release();
    // The invitation list is looked up afresh, since inRanking may have left it open or never
    // opened it.
    if (FriendsLayer* friends = onTop<FriendsLayer>()) tour.close(friends);
    return !tour.failed();
}

// Works in a fixed order: login, friends, world list, invitation. Each step needs what the one
// before left on screen. Returning true can also mean the visit stopped early with a note.
bool HostSocialVisit::inRanking(HostHomeTour& tour)
{
    RankingView* ranking = onTop<RankingView>();
    if (!ranking) return true;
    if (!sessionOpen()) {
        pf::Node* login = loginRow(ranking);
        if (!login || !tour.tap(login)) {
            m_replies.push_back("no login row");
            return !tour.failed();
        }
        // stepUntil gives false both when the time limit passes and when the session fails, so
        // failed() has to tell them apart: the first is only noted, the second ends the visit.
        if (!tour.stepUntil(sessionOpen, kReplyLimit)) {
            if (tour.failed()) return false;
            m_replies.push_back("login never opened the session");
            return true;
        }
        m_replies.push_back("logged in");
    }
    UsersManager* users = UsersManager::sharedManager();
    if (tour.stepUntil([users] { return !users->getFriends().empty(); }, kReplyLimit))
        m_replies.push_back(std::to_string(users->getFriends().size()) + " friends");
    else if (tour.failed())
        return false;
    else
        m_replies.push_back("no friends");
    // The pictures and the world list: a moment as a player looks.
    if (!tour.settle()) return false;
    m_replies.push_back(std::to_string(users->getWorldRank().size()) + " in the world list");
    if (!findOwnWorldRow(tour, ranking)) return false;

    // findOwnWorldRow may have left the world tab showing, so the friends tab is chosen again
    // before the invite row is looked for.
    if (pf::Node* friends = tab(ranking, RankingView::kFriendsTabTag)) {
        tour.tap(friends);
        if (!tour.settle()) return false;
    }
    pf::Node* invite = inviteRow(ranking);
    // The invite row sits further down: the finger scrolls the list up,
    // found again after each drag's frames.
    for (int scrolls = 0; !invite && scrolls < 3; ++scrolls) {
        auto* table = HostScreens::findNode<pf::TableView>(ranking);
        if (!table || !table->isRunning()) break;
        HostScreens::scrollList(table);
        if (!tour.settle()) return false;
        invite = inviteRow(ranking);
    }
    if (!invite || !tour.tap(invite)) {
        m_replies.push_back("no invite row");
        return !tour.failed();
    }
    kz::KZPopup* list = nullptr;
    // The result of the wait is not used: list stays null on a timeout, and failed() covers the
    // rest. The condition stores the popup it finds, so no second search is needed right after.
    tour.stepUntil(
        [&list] {
            list = onTop<FriendsLayer>();
            return list != nullptr;
        },
        HostHomeTour::kOpenLimit);
    if (tour.failed()) return false;
    if (!list) {
        tour.noteVisit("invitation list (did not open)");
        return true;
    }
    if (!tour.settle()) return false;
    // After its entrance, the list as it is on top now.
    if (!(list = onTop<FriendsLayer>())) return true;
    tour.noteVisit(HostScreens::popupName(list));
    if (pf::Node* send = HostScreens::findControl(list, list, "sendInviteAction")) {
        tour.tap(send);
        ++m_invitations;
        if (!tour.settle()) return false;
    }
    return true;
}

// Leaves the list scrolled to the player's row when it is found. The search runs at most eight
// drags and settles after each one, since the cells have to be in place before ownRow can judge
// them. Not finding the row is noted and still returns true.
bool HostSocialVisit::findOwnWorldRow(HostHomeTour& tour, RankingView* ranking)
{
    pf::Node* world = tab(ranking, RankingView::kWorldTabTag);
    if (!world || !tour.tap(world)) {
        m_replies.push_back("no world tab");
        return !tour.failed();
    }
    if (!tour.settle()) return false;
    RankingCell* own = ownRow(ranking);
    // Past the top ten, the separator and the runners ahead of him.
    for (int scrolls = 0; !own && scrolls < 8; ++scrolls) {
        pf::TableView* table = ranking->getTableView();
        if (!table || !table->isRunning()) break;
        HostScreens::scrollList(table, 0.9f);
        if (!tour.settle()) return false;
        own = ownRow(ranking);
    }
    if (!own) {
        m_replies.push_back("no own row in the world list");
        return true;
    }
    // What the row reads.
    const pf::LabelTTF* rank = own->getRankLbl();
    const pf::LabelTTF* distance = own->getDistanceLbl();
    m_replies.push_back("own world row: rank " + (rank ? rank->getString() : std::string("?")) + ", " +
                        (distance ? distance->getString() : std::string("?")));
    return true;
}

// Joins the notes with commas, for example "social: logged in, no friends; 0 invitation send
// tapped". An empty list prints as "not visited", which also covers a popup that never opened.
void HostSocialVisit::summary(std::ostream& out) const
{
    std::string replies;
    for (const std::string& reply : m_replies)
        replies += (replies.empty() ? "" : ", ") + reply;
    out << "social: " << (replies.empty() ? "not visited" : replies) << "; " << m_invitations
        << " invitation send tapped\n";
}
