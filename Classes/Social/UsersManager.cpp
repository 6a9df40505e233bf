/*
 * Keeps one shared record per person and merges data into it from the save document's cache, from
 * the friends and ranking replies, and from game, account and login events. setFriends matches
 * entries by social id and setWorld by auid; both update records in place, drop those the reply no
 * longer holds, queue notable changes and then tell the listeners. Cached data must be loaded
 * before the refreshes, since the merges build on it and refreshWorld tests the time stored with
 * it. save only writes into the in-memory document.
 */
#include "Social/UsersManager.h"

#include "Services/BCloudConnector.h"
#include "Social/FriendPicture.h"
#include "App/JsonFields.h"
#include "KZFormat.h"
#include "facebook/KZFacebookConnector.h"
#include "initializer/KZInitializer.h"
#include "pf/system/Clock.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

const char* const kWhere = "UsersManager";
const char* const kUsersKey = "users";
// One day in seconds, the unit of the clock it is compared with.
constexpr int kWorldRefreshDelay = 86400;

UsersManager* s_sharedManager = nullptr;

// An integer member that fits 32 bits: absent or null reads false quietly,
// any other kind or range is logged.
bool readInteger(const Json::Value& object, const char* key, int& out, const char* where = kWhere)
{
    // The output is written only on success. Callers rely on this: a member that is missing or
    // malformed leaves the value they already hold.
    const Json::Value& value = JsonFields::member(object, key);
    if (value.isNull()) return false;
    // A whole number stored as a real, such as 5.0, also passes isInt, while 5.5 and 3000000000
    // fail and are logged.
    if (!value.isBool() && value.isInt()) {
        out = value.asInt();
        return true;
    }
    kz::log("%s: \"%s\" is not a 32-bit integer, ignored", where, key);
    return false;
}

// Same contract as readInteger with the wider range, so a time past 2147483647 is still read
// whole.
bool readInteger64(const Json::Value& object, const char* key, std::int64_t& out, const char* where = kWhere)
{
    const Json::Value& value = JsonFields::member(object, key);
    if (value.isNull()) return false;
    if (!value.isBool() && value.isInt64()) {
        out = value.asInt64();
        return true;
    }
    kz::log("%s: \"%s\" is not a 64-bit integer, ignored", where, key);
    return false;
}

bool readText(const Json::Value& object, const char* key, std::string& out, const char* where = kWhere)
{
    return JsonFields::readString(object, key, out, where);
}

std::string pictureOf(const std::string& socialId)
{
    // An empty id is normal, as for a player who is not logged in, so it returns without a log
    // line. Only an id that FriendPicture gives no address for is logged, and the id itself is
    // left out of the message.
    if (socialId.empty()) return std::string();
    const std::string address = FriendPicture::pictureAddress(socialId, FriendPicture::pictureSize());
    if (address.empty()) kz::log("%s: a social id that is not plain has no picture", kWhere);
    return address;
}

} // namespace

UsersManager* UsersManager::sharedManager()
{
    if (!s_sharedManager) {
        // The slot is set before the construction's refreshes, which may reach
        // code that asks for the manager again.
        s_sharedManager = new UsersManager();
        pf::SingletonRegistry::addDeleting(s_sharedManager, pf::SingletonRegistry::kServices);
        // The cache comes first because load empties both lists, so anything merged earlier would
        // be lost. It also restores m_lastWorldUpdate, which decides whether refreshWorld sends a
        // request.
        s_sharedManager->load();
        s_sharedManager->refreshPlayer();
        // False keeps the cached friends on show when no social session is open at start.
        s_sharedManager->refreshFriends(false);
        s_sharedManager->refreshWorld(false);
    }
    return s_sharedManager;
}

UsersManager* UsersManager::existingManager()
{
    return s_sharedManager;
}

// The player's record is made once and only its fields change afterwards, so a pointer from
// getPlayer keeps showing current values.
UsersManager::UsersManager() : m_player(std::make_shared<UserData>())
{
    BGameManager::addListener(this);
    FacebookManager::addListener(this);
    BGameSaveDocument::addListener(this);
}

UsersManager::~UsersManager()
{
    BGameManager::removeListener(this);
    FacebookManager::removeListener(this);
    BGameSaveDocument::removeListener(this);
}

void UsersManager::addListener(Listener* listener)
{
    // Listeners are plain pointers that are not owned here, so each must remove itself before it
    // is destroyed. One added twice is called twice.
    m_listeners.push_back(listener);
}

void UsersManager::removeListener(Listener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

std::vector<UserDataPtr> UsersManager::getNonPlayerFriends() const
{
    std::vector<UserDataPtr> found;
    // An auid of 0 marks a friend without game data; getFriendsRank takes exactly the friends this
    // test leaves out.
    for (const UserDataPtr& user : m_friends)
        if (user->getAuid() == 0) found.push_back(user);
    return found;
}

std::vector<UserDataPtr> UsersManager::getFriendsRank() const
{
    // The result is in list order, not sorted by distance; the UserData comparators serve a caller
    // that needs an order.
    std::vector<UserDataPtr> rank{m_player};
    for (const UserDataPtr& user : m_friends)
        if (user->getAuid() != 0) rank.push_back(user);
    return rank;
}

std::vector<UserDataPtr> UsersManager::getWorldRank() const
{
    std::vector<UserDataPtr> rank{m_player};
    rank.insert(rank.end(), m_world.begin(), m_world.end());
    return rank;
}

std::string UsersManager::currentSocialId()
{
    // The initialized check comes before the connector is touched, so this can be called at any
    // stage of the start.
    if (!kz::KZInitializer::getIsFrameworkInitialized()) return std::string();
    return kz::KZFacebookConnector::sharedConnector()->getFacebookId();
}

int UsersManager::auidOf(const std::string& text)
{
    // strtol reports overflow only through errno and never clears it, so an old error must be
    // reset first. Text without a leading number gives 0, the value for no account, and "123abc"
    // gives 123.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Both tests are needed because the width of long depends on the platform. 3000000000 sets
    // ERANGE where long has 32 bits, and is caught by the INT_MAX comparison where it has 64.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) return 0;
    return static_cast<int>(value);
}

void UsersManager::setFriends(const Json::Value& results)
{
    // A reply of the wrong kind changes nothing and calls no listener. An empty list is a valid
    // reply: it removes every friend and is announced.
    if (!results.isArray()) {
        kz::log("%s: the friends reply holds no list, the friends are unchanged", kWhere);
        return;
    }
    const std::string ownId = currentSocialId();
    // Collects the record of each accepted entry; whatever is not in it after the loop is removed
    // from m_friends.
    std::vector<UserDataPtr> seen;
    for (const Json::Value& entry : results) {
        const Json::Value& facebook = JsonFields::member(entry, "facebook");
        std::string id;
        if (!facebook.isObject() || !readText(facebook, "nid", id)) continue;
        // The player has his own record, so an entry with his id must not become a friend as well,
        // or he would be listed twice in getFriendsRank.
        if (id == ownId) continue;

        // An existing record is reused so that holders of the pointer see the new values. An id
        // repeated within one reply finds the record its first entry added, so no second one is
        // made.
        auto found = std::find_if(m_friends.begin(), m_friends.end(),
                                  [&id](const UserDataPtr& user) { return user->getFacebookId() == id; });
        UserDataPtr user;
        if (found != m_friends.end()) {
            user = *found;
        } else {
            user = std::make_shared<UserData>();
            user->setFacebookId(id);
            m_friends.push_back(user);
        }

        std::string name;
        readText(facebook, "firstname", name);
        std::string lastName;
        // With "Ann" and "Lee" the name becomes "Ann Lee"; without a last name the first name
        // stands alone.
        if (readText(facebook, "lastname", lastName))
            name = kz::createWithFormat("%s %s", name.c_str(), lastName.c_str());
        user->setName(name);
        user->setPictureUrl(pictureOf(id));

        const Json::Value& data = JsonFields::member(entry, "data");
        if (data.isObject()) {
            // Taken before the new distance is stored, because the beaten flag and the queued
            // update both depend on the change. It is 0 for a new record, so a new friend with any
            // positive distance counts as improved.
            const int oldBest = user->getMaxDistance();
            int value = 0;
            // Members missing from the reply keep their earlier or cached values.
            if (readInteger(data, "auid", value)) user->setAuid(value);
            if (readInteger(data, "maxDistance", value)) user->setMaxDistance(value);
            if (readInteger(data, "currentLevel", value)) user->setCurrentLevel(value);
            std::int64_t timestamp = 0;
            if (readInteger64(data, "timestamp", timestamp)) user->setTimestamp(timestamp);
            if (user->getName().empty()) user->setName(kz::createWithFormat("user-%i", user->getAuid()));
            // The beaten mark holds only while the friend's distance stays the same; a changed
            // distance clears it, and this line never sets it.
            user->setIsBeaten(user->getIsBeaten() && user->getMaxDistance() == oldBest);
            // With an old best of 800 and a player at 1000, a reply of 1200 queues kFriendAhead
            // and one of 900 queues kFriendImproved. Reaching exactly 1000 is still only an
            // improvement.
            if (user->getMaxDistance() > oldBest) {
                const int kind = user->getMaxDistance() > m_player->getMaxDistance() ? Update::kFriendAhead
                                                                                     : Update::kFriendImproved;
                // The distance is copied into the update, while the user is the shared record and
                // may change further before the update is read.
                m_updates.push_back(Update{user, kind, user->getMaxDistance()});
            }
        } else if (!data.isNull()) {
            kz::log("%s: a friend's \"data\" is not an object, ignored", kWhere);
        }
        // Reached with or without game data, so friends who do not play stay in the list.
        seen.push_back(user);
    }

    // Records are compared by pointer, which works because the loop reuses them. A record that is
    // still held elsewhere lives on after leaving the list.
    m_friends.erase(std::remove_if(m_friends.begin(), m_friends.end(),
                                   [&seen](const UserDataPtr& user) {
                                       return std::find(seen.begin(), seen.end(), user) == seen.end();
                                   }),
                    m_friends.end());

    // The loop runs over a copy, so a callback may add or remove listeners without invalidating
    // it. Such a change counts from the next announcement.
    const std::vector<Listener*> listeners = m_listeners;
    for (Listener* listener : listeners)
        listener->UsersManager_getFriendsCallback();
}

void UsersManager::setWorld(const Json::Value& results)
{
    if (!results.isArray()) {
        kz::log("%s: the ranking reply holds no list, the world ranking is unchanged", kWhere);
        return;
    }
    std::vector<UserDataPtr> seen;
    for (const Json::Value& entry : results) {
        const Json::Value& data = JsonFields::member(entry, "data");
        int auid = 0;
        // The auid is the key of the world list, so an entry without a readable one is skipped.
        if (!data.isObject() || !readInteger(data, "auid", auid)) continue;
        int position = 0;
        // Remembered separately because a missing position must not overwrite a known rank with 0.
        const bool hasPosition = readInteger(entry, "position", position);

        // The player's own entry only updates the rank in his record. It never joins m_world,
        // since getWorldRank already puts him first.
        if (auid == m_player->getAuid()) {
            if (hasPosition) {
                const int oldRank = m_player->getRank(UserData::kRankingWorld);
                m_player->setRank(UserData::kRankingWorld, position);
                // A rank of 0 means none was known, so the first position received queues nothing.
                // Moving from 12 to 9 queues 3 and from 9 to 12 queues -3: a positive value is a
                // climb.
                if (oldRank != 0 && oldRank != position)
                    m_updates.push_back(Update{m_player, Update::kWorldRankChanged, oldRank - position});
            }
            continue;
        }

        auto found = std::find_if(m_world.begin(), m_world.end(),
                                  [auid](const UserDataPtr& user) { return user->getAuid() == auid; });
        UserDataPtr user;
        if (found != m_world.end()) {
            user = *found;
        } else {
            user = std::make_shared<UserData>();
            user->setAuid(auid);
            m_world.push_back(user);
        }
        // As with friends, the old distance is needed below to decide whether the beaten mark
        // survives.
        const int oldBest = user->getMaxDistance();
        std::string text;
        if (readText(data, "leaderboardFbID", text)) user->setFacebookId(text);
        if (readText(data, "leaderboardName", text)) user->setName(text);
        // Runs after the reply's name was tried, so it fills in only when neither the reply nor
        // the cache gave one.
        if (user->getName().empty()) user->setName(kz::createWithFormat("user-%i", auid));
        int value = 0;
        if (readInteger(data, "maxDistance", value)) user->setMaxDistance(value);
        if (readInteger(data, "currentLevel", value)) user->setCurrentLevel(value);
        if (hasPosition) user->setRank(UserData::kRankingWorld, position);
        user->setIsBeaten(user->getIsBeaten() && user->getMaxDistance() == oldBest);
        // The picture address is not part of the cache, so it is built again from the social id,
        // which may itself come from the cache.
        if (!user->getFacebookId().empty()) user->setPictureUrl(pictureOf(user->getFacebookId()));
        seen.push_back(user);
    }

    m_world.erase(std::remove_if(m_world.begin(), m_world.end(),
                                 [&seen](const UserDataPtr& user) {
                                     return std::find(seen.begin(), seen.end(), user) == seen.end();
                                 }),
                  m_world.end());
    // Stamped only once a list was merged. A request that brings no usable reply leaves the old
    // time, so the next refreshWorld may ask again.
    m_lastWorldUpdate = static_cast<int>(pf::sys::time(nullptr));

    const std::vector<Listener*> listeners = m_listeners;
    for (Listener* listener : listeners)
        listener->UsersManager_getRankingCallback();
}

void UsersManager::refreshPlayer()
{
    // Set before the name, which falls back to "user-" and this number.
    m_player->setAuid(auidOf(BGameSaveDocument::sharedDocument()->getAUID()));
    m_player->setFacebookId(currentSocialId());
    // No id, no picture: an address without one would name no one.
    m_player->setPictureUrl(pictureOf(m_player->getFacebookId()));
    m_player->setMaxDistance(BGameManager::sharedBManager()->getMaxDistance());
    m_player->setCurrentLevel(BGameManager::sharedBManager()->getLevel());

    std::string name;
    // Both the connector and its user document can be absent; the name then stays empty and the
    // fallback applies.
    kz::KZCloudConnector* connector = kz::KZCloudConnector::getActiveConnector();
    if (connector && connector->getUserDataDocument()) name = connector->getUserDataDocument()->getUserName();
    m_player->setName(name.empty() ? kz::createWithFormat("user-%i", m_player->getAuid()) : name);
}

void UsersManager::refreshFriends(bool clearWhenLoggedOut)
{
    const bool loggedIn = kz::KZInitializer::getIsFrameworkInitialized() &&
                          kz::KZFacebookConnector::sharedConnector()->getIsSessionOpen();
    // While logged in the present friends stay until a reply replaces them. Without a session they
    // are cleared only when the caller asks for it, as onSocialIdentity does.
    if (loggedIn) {
        if (BCloudConnector* connector = BCloudConnector::sharedConnector()) connector->getFriends();
    } else if (clearWhenLoggedOut) {
        m_friends.clear();
    }
}

void UsersManager::refreshWorld(bool force)
{
    const long long now = static_cast<long long>(pf::sys::time(nullptr));
    // With a last update at 1000000, a call at 1086399 returns, since 999999 is smaller, and one
    // at 1086400 sends the request. With no stored update the time is 0 and the request goes out.
    if (!force && now - kWorldRefreshDelay < m_lastWorldUpdate) return;
    if (!kz::KZInitializer::getIsFrameworkInitialized()) {
        kz::log("%s: no world ranking before the framework started", kWhere);
        return;
    }
    if (BCloudConnector* connector = BCloudConnector::sharedConnector()) connector->getWorld();
}

void UsersManager::load()
{
    m_friends.clear();
    m_world.clear();
    BGameSaveDocument* document = BGameSaveDocument::sharedDocument();
    const Json::Value& users = JsonFields::member(document->getDocument(), kUsersKey);
    if (users.isNull()) return;
    // This string must outlive the reads below, because the log prefix points into it.
    const std::string whereText = JsonFields::inFile(kWhere, document->getFilePath());
    const char* const where = whereText.c_str();
    if (!users.isObject()) {
        kz::log("%s: the cached \"users\" is not an object, ignored", where);
        return;
    }
    // Each entry is judged alone, so one bad user costs only itself and a bad list leaves the
    // other list readable.
    auto readList = [&users, where](const char* key, std::vector<UserDataPtr>& list) {
        const Json::Value& entries = JsonFields::member(users, key);
        if (entries.isNull()) return;
        if (!entries.isArray()) {
            kz::log("%s: the cached \"%s\" is not a list, ignored", where, key);
            return;
        }
        for (const Json::Value& entry : entries) {
            if (!entry.isObject()) {
                kz::log("%s: a cached user that is not an object, skipped", where);
                continue;
            }
            auto user = std::make_shared<UserData>();
            convertJsonToUserData(entry, *user, where);
            list.push_back(user);
        }
    };
    readList("friends", m_friends);
    readList("world", m_world);
    // If the time is missing or malformed, m_lastWorldUpdate keeps its present value.
    readInteger(users, "lastWorldUpdate", m_lastWorldUpdate, where);
}

void UsersManager::save()
{
    Json::Value users(Json::objectValue);
    Json::Value& friends = users["friends"] = Json::Value(Json::arrayValue);
    for (const UserDataPtr& user : m_friends) {
        Json::Value value(Json::objectValue);
        convertUserDataToJson(*user, value);
        friends.append(value);
    }
    Json::Value& world = users["world"] = Json::Value(Json::arrayValue);
    for (const UserDataPtr& user : m_world) {
        Json::Value value(Json::objectValue);
        convertUserDataToJson(*user, value);
        world.append(value);
    }
    users["lastWorldUpdate"] = m_lastWorldUpdate;

    Json::Value& root = BGameSaveDocument::sharedDocument()->getDocument();
    // A keyed write needs an object, so a root of another kind is replaced. In an existing object
    // only "users" is overwritten and the other sections remain.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    root[kUsersKey] = users;
}

// Fields absent from the cached object are left as they are in the record, which for load means
// the UserData defaults. The single "rank" is the world rank; a friends rank is not cached.
void UsersManager::convertJsonToUserData(const Json::Value& value, UserData& user, const char* where)
{
    std::string text;
    if (readText(value, "facebookId", text, where)) user.setFacebookId(text);
    if (readText(value, "name", text, where)) user.setName(text);
    int number = 0;
    if (readInteger(value, "auid", number, where)) user.setAuid(number);
    if (readInteger(value, "maxDistance", number, where)) user.setMaxDistance(number);
    if (readInteger(value, "currentLevel", number, where)) user.setCurrentLevel(number);
    if (readInteger(value, "rank", number, where)) user.setRank(UserData::kRankingWorld, number);
    bool beaten = false;
    if (JsonFields::readBool(value, "isBeaten", beaten, where)) user.setIsBeaten(beaten);
    std::int64_t timestamp = 0;
    if (readInteger64(value, "timestamp", timestamp, where)) user.setTimestamp(timestamp);
}

void UsersManager::convertUserDataToJson(const UserData& user, Json::Value& value)
{
    if (!value.isObject()) value = Json::Value(Json::objectValue);
    // Empty texts and zero numbers are left out, because an absent member reads back as that same
    // default. This keeps the cache small without losing anything.
    if (!user.getFacebookId().empty()) value["facebookId"] = user.getFacebookId();
    if (!user.getName().empty()) value["name"] = user.getName();
    if (user.getAuid() != 0) value["auid"] = user.getAuid();
    if (user.getMaxDistance() != 0) value["maxDistance"] = user.getMaxDistance();
    if (user.getCurrentLevel() != 0) value["currentLevel"] = user.getCurrentLevel();
    // Tests whether a rank was set, not whether it is nonzero, so an explicit 0 survives a save
    // and load.
    if (user.hasRank(UserData::kRankingWorld)) value["rank"] = user.getRank(UserData::kRankingWorld);
    value["isBeaten"] = user.getIsBeaten();
    // Written unsigned; a negative time would not read back, so it is kept as 0.
    value["timestamp"] = Json::Value(static_cast<Json::UInt64>(std::max<std::int64_t>(0, user.getTimestamp())));
}

void UsersManager::filterFriends()
{
    const std::string& own = m_player->getFacebookId();
    // Matches by social id; while the player has none, only records with an empty id are affected.
    m_friends.erase(std::remove_if(m_friends.begin(), m_friends.end(),
                                   [&own](const UserDataPtr& user) { return user->getFacebookId() == own; }),
                    m_friends.end());
}

void UsersManager::filterWorld()
{
    const int own = m_player->getAuid();
    m_world.erase(std::remove_if(m_world.begin(), m_world.end(),
                                 [own](const UserDataPtr& user) { return user->getAuid() == own; }),
                  m_world.end());
}

void UsersManager::GameManager_onLevelChange(int level)
{
    m_player->setCurrentLevel(level);
}

void UsersManager::BGameManager_onMaxDistanceChange(int maxDistance)
{
    m_player->setMaxDistance(maxDistance);
}

void UsersManager::BGameSaveDocument_onAUIDChange(const std::string& auid)
{
    // The new number must be stored before filterWorld, which compares against it. A world entry
    // that now turns out to be the player is dropped, so getWorldRank does not show him twice.
    m_player->setAuid(auidOf(auid));
    filterWorld();
}

void UsersManager::onSocialIdentity()
{
    m_player->setFacebookId(currentSocialId());
    // True because the identity may be gone: without an open session, the previous account's
    // friends must not remain.
    refreshFriends(true);
}

void UsersManager::FacebookManager_onLoginSuccess()
{
    onSocialIdentity();
}

void UsersManager::FacebookManager_onLoginFail()
{
    // Login, failure and logout are handled alike, since the outcome is read from the connector's
    // state and not from the event.
    onSocialIdentity();
}

void UsersManager::FacebookManager_onLogout()
{
    onSocialIdentity();
}
