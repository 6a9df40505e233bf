/*
 * Remembers which friends were invited and when, and at each friends reply works out which of them
 * have joined since. init reads the saved invitations into memory, and save writes them back into
 * the same save document. The constructor registers with the users manager, whose reply starts
 * checkNbFriends. That method rebuilds the accepted list, gives the costume when the list is full,
 * then tells the listeners.
 */
#include "Social/InviteFriendsManager.h"

#include "App/BGameSaveDocument.h"
#include "Economy/ItemsManager.h"
#include "App/JsonFields.h"
#include "KZFormat.h"
#include "Economy/Suit.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cstdint>

// Static, so a listener can register before the manager exists. The pointers are not owned: a
// listener must remove itself before it is destroyed.
std::vector<InviteFriendsManager::Listener*> InviteFriendsManager::s_listeners;

namespace {

const char* const kWhere = "InviteFriendsManager";
const char* const kInviteKey = "inviteFriends";

InviteFriendsManager* s_sharedManager = nullptr;

} // namespace

InviteFriendsManager* InviteFriendsManager::sharedManager()
{
    if (!s_sharedManager) {
        s_sharedManager = new InviteFriendsManager();
        // The cleanup also resets the pointer, so a later sharedManager call builds a new manager
        // instead of returning a deleted one.
        pf::SingletonRegistry::add(&s_sharedManager, pf::SingletonRegistry::kServices, [] {
            delete s_sharedManager;
            s_sharedManager = nullptr;
            s_listeners.clear();
        });
    }
    return s_sharedManager;
}

InviteFriendsManager::InviteFriendsManager()
{
    UsersManager::sharedManager()->addListener(this);
}

InviteFriendsManager::~InviteFriendsManager()
{
    // At teardown the users manager may already be gone; never make one here.
    if (UsersManager* users = UsersManager::existingManager()) users->removeListener(this);
}

void InviteFriendsManager::UsersManager_getFriendsCallback()
{
    checkNbFriends();
}

void InviteFriendsManager::init()
{
    load();
}

// Merges into the list in memory without clearing it, so an id already there keeps its time. An
// unreadable entry is skipped alone and the rest still load.
void InviteFriendsManager::load()
{
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    const Json::Value& userData =
        JsonFields::member(document->getDocument(), kz::KZCloudUserDataDocument::kUserDataKey);
    const std::string whereText = JsonFields::inFile(kWhere, document->getFilePath());
    // Points into whereText, which must stay alive as long as this is used.
    const char* const where = whereText.c_str();
    const Json::Value& list = JsonFields::member(userData, kInviteKey);
    if (list.isNull()) return;
    if (!list.isArray()) {
        kz::log("%s: the saved \"%s\" is not a list, ignored", where, kInviteKey);
        return;
    }
    for (const Json::Value& entry : list) {
        std::string id;
        int ts = 0;
        if (!entry.isObject() || !JsonFields::readString(entry, "id", id, where) ||
            !JsonFields::readInt(entry, "ts", ts, where)) {
            kz::log("%s: a saved invitation without a readable id and time, skipped", where);
            continue;
        }
        addInviteFriends(id, ts);
    }
}

// Replaces the whole saved list with the one in memory, so load has to run first or the earlier
// invitations are lost from the document.
void InviteFriendsManager::save()
{
    Json::Value list(Json::arrayValue);
    for (const InviteFriend& invite : m_invited) {
        Json::Value entry(Json::objectValue);
        entry["id"] = invite.id;
        entry["ts"] = invite.ts;
        list.append(entry);
    }
    Json::Value& userData = JsonFields::objectMember(BGameSaveDocument::sharedDocument()->getDocument(),
                                                     kz::KZCloudUserDataDocument::kUserDataKey, kWhere);
    userData[kInviteKey] = list;
}

void InviteFriendsManager::addInviteFriends(const std::string& id, int ts)
{
    const bool known =
        std::any_of(m_invited.begin(), m_invited.end(), [&id](const InviteFriend& invite) { return invite.id == id; });
    if (!known) m_invited.push_back(InviteFriend{id, ts});
}

void InviteFriendsManager::checkNbFriends()
{
    // Counted afresh at each reply, so repeated replies never add the same acceptance twice.
    m_accepted.clear();
    for (const UserDataPtr& user : UsersManager::sharedManager()->getFriends()) {
        for (const InviteFriend& invite : m_invited) {
            // Strictly later: for an invitation at 100, a user timestamp of 100 does not count and
            // 101 does.
            if (user->getTimestamp() > static_cast<std::int64_t>(invite.ts) && user->getFacebookId() == invite.id)
                m_accepted.push_back(invite.id);
            if (m_accepted.size() >= kFriendsForReward) break;
        }
        // The inner break leaves only the invitation loop; this one ends the friends loop, so the
        // accepted list stops at three.
        if (m_accepted.size() >= kFriendsForReward) break;
    }

    if (m_accepted.size() >= kFriendsForReward) giveRewardSuit();

    // Iterates over a copy, because a callback may add or remove listeners and that would
    // invalidate the iterators.
    const std::vector<Listener*> listeners = s_listeners;
    for (Listener* listener : listeners)
        listener->InviteFriendsManager_onNbFriendsUpdated();
}

void InviteFriendsManager::giveRewardSuit()
{
    const std::map<Suit::SuitIdentifier, Suit*>& suits = ItemsManager::sharedItemsManager()->getSuitList();
    auto found = suits.find(Suit::kSuitMusketeer);
    if (found == suits.end() || !found->second) {
        kz::log("%s: the catalogue has no reward costume", kWhere);
        return;
    }
    Suit* suit = found->second;
    suit->unlock();
    // A gift is not a purchase: an owned costume is left alone, so no later
    // reply reports it bought again.
    if (suit->getIsBought()) return;
    suit->buy(kCreditsShopTypeCoins);
}

void InviteFriendsManager::addListener(Listener* listener)
{
    // No duplicate check: a listener added twice is called twice per update.
    s_listeners.push_back(listener);
}

void InviteFriendsManager::removeListener(Listener* listener)
{
    s_listeners.erase(std::remove(s_listeners.begin(), s_listeners.end(), listener), s_listeners.end());
}
