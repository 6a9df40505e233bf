#pragma once
// The people the game compares the player with: his own record, his friends
// from the social network (with their game data when they play) and the world
// leaderboard around him. Replies of the friends and ranking calls are merged
// into shared records, cached in the save document under "users" and
// announced; changes worth showing on the home screen are queued.

#include "App/BGameManager.h"
#include "App/BGameSaveDocument.h"
#include "Social/FacebookManager.h"
#include "Social/UserData.h"

#include <json/value.h>

#include <string>
#include <vector>

class UsersManager final : public BGameManager::BListener,
                           public BGameSaveDocument::Listener,
                           public FacebookManager::Listener {
public:
    class Listener {
    public:
        virtual void UsersManager_getFriendsCallback() {}
        virtual void UsersManager_getRankingCallback() {}

    protected:
        ~Listener() = default;
    };

    // A change for the home screen.
    struct Update {
        enum Kind {
            kFriendImproved = 1,
            kFriendAhead = 2,
            kWorldRankChanged = 3,
        };
        UserDataPtr user;
        int kind = 0;
        int value = 0;
    };

    static UsersManager* sharedManager();
    // Null when none was made, so leaving observers never make one.
    static UsersManager* existingManager();

    void addListener(Listener* listener);
    // Removes every occurrence.
    void removeListener(Listener* listener);

    UserDataPtr getPlayer() const { return m_player; }
    std::vector<UserDataPtr> getFriends() const { return m_friends; }
    // Friends without a game account, the people to invite.
    std::vector<UserDataPtr> getNonPlayerFriends() const;
    // The player first, then the friends who play.
    std::vector<UserDataPtr> getFriendsRank() const;
    // The player first, then every world entry.
    std::vector<UserDataPtr> getWorldRank() const;
    int getLastWorldUpdate() const { return m_lastWorldUpdate; }

    void setFriends(const Json::Value& results);
    void setWorld(const Json::Value& results);

    void refreshPlayer();
    void refreshFriends(bool clearWhenLoggedOut);
    // At most once a day unless forced.
    void refreshWorld(bool force);

    // The "users" cache of the in-memory save document.
    void load();
    void save();

    // One cached user object; members of another kind are left out (logged
    // under `where`).
    static void convertJsonToUserData(const Json::Value& value, UserData& user, const char* where);
    static void convertUserDataToJson(const UserData& user, Json::Value& value);

    void filterFriends();
    void filterWorld();

    std::vector<Update> getUpdates() const { return m_updates; }
    void clearUpdates() { m_updates.clear(); }

    void GameManager_onLevelChange(int level) override;
    void BGameManager_onMaxDistanceChange(int maxDistance) override;
    void BGameSaveDocument_onAUIDChange(const std::string& auid) override;
    void FacebookManager_onLoginSuccess() override;
    void FacebookManager_onLoginFail() override;
    void FacebookManager_onLogout() override;

    ~UsersManager();

private:
    UsersManager();
    // The social connector's current id, empty before the framework started.
    static std::string currentSocialId();
    static int auidOf(const std::string& text);
    void onSocialIdentity();

    std::vector<Listener*> m_listeners;
    UserDataPtr m_player;
    std::vector<Update> m_updates;
    std::vector<UserDataPtr> m_friends;
    int m_lastWorldUpdate = 0;
    std::vector<UserDataPtr> m_world;
};
