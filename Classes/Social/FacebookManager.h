#pragma once
// The game's one entry to the social network: login and logout with the
// game's follow-ups (the connection gift, the save, the friends refresh,
// analytics, observers), plain and costume-help invitations, feed shares with
// a tracked source, the beaten-friend request and notification, and the
// social stories. Answers come back as bridge callbacks of the group
// "FacebookManager", as notifications and as observer calls.

#include "Social/FriendsDistanceManager.h"
#include "Social/OpenGraphStory.h"
#include "Social/UserData.h"

#include "pf/scene/Node.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kz {
class KZFacebookConnector;
}

namespace pf {
class String;
}

class FacebookManager : public pf::Node, public FriendsDistanceManager::Listener {
public:
    // Told of the outcome of a login and of a logout.
    class Listener {
    public:
        virtual void FacebookManager_onLoginSuccess() {}
        virtual void FacebookManager_onLoginFail() {}
        virtual void FacebookManager_onLogout() {}
        virtual void FacebookManager_onInviteFriendsSuitCallback() {}

    protected:
        ~Listener() = default;
    };

    static constexpr const char* kCallbackGroup = "FacebookManager";
    static const char* const kFacebookManagerOnLoginSuccessSignature; // "FacebookManager::onLoginSuccess"
    static const char* const kFacebookManagerOnLoginFailSignature;    // "FacebookManager::onLoginFail"
    static const char* const kFacebookManagerOnLogoutSignature;       // "FacebookManager::onLogout"
    static const char* const kInviteFriendsNotification;              // "FacebookManager::kInviteFriendsNotification"
    static const char* const kShareMessageSucceededNotification;      // "Facebook::kShareMessageSucceededNotification"
    static const char* const ShareSourceOther;                        // "other"
    static const char* const ShareSourceBestScore;                    // "best_score"
    static const char* const ShareSourceRankFirst;                    // "rank_first"
    static const char* const ShareSourceFriendBeaten;                 // "friend_beaten"
    static const char* const ShareSourceLevelUp;                      // "level_up"
    static const char* const InviteSourceInviteScreen;                // "invite_screen"
    // At most this many friends in one invitation.
    static constexpr std::size_t kMaxInvitedFriends = 50;

    // Created on first use; the framework must have started.
    static FacebookManager* sharedFacebookManager();

    static void addListener(Listener* listener);
    // Removes every occurrence.
    static void removeListener(Listener* listener);

    // Scheme and host of the social network's app canvas, where shared links
    // point, and of the maker's data host, which serves the share pictures.
    // Settings.
    static void setCanvasHost(const std::string& host);
    static const std::string& getCanvasHost();
    static void setDataHost(const std::string& host);
    static const std::string& getDataHost();

    ~FacebookManager() override;

    void login();
    void logout();
    void onSuccessfulLogin(pf::Node* sender = nullptr, void* data = nullptr);
    void onLoginFail(pf::Node* sender = nullptr, void* data = nullptr);
    void onLogoutCallback(pf::Node* sender = nullptr, void* data = nullptr);

    // True when an invitation was sent (online, at least one id).
    bool inviteFriends(const std::vector<UserDataPtr>& friends, const std::string& source);
    bool inviteHelpSuitFriends(const std::vector<UserDataPtr>& friends, const std::string& source);
    // `description` is not read.
    bool shareMessage(pf::String* name, pf::String* description, const std::string& source);
    bool requestFriendBeaten(const std::string& title, const std::string& message, const std::string& recipientId);
    void shareAndNotifyFriend(const std::string& friendId, pf::String* message);
    void publishFeed(pf::String* name, pf::String* description);

    // Publishes the story when the player is logged in; nothing otherwise.
    void sendOpenGraph(OpenGraphStory story, const void* payload);

    // Bridge answers; each owns its dictionary.
    void inviteFriendsCallback(pf::Node* sender, void* data);
    void publishFeedCallback(pf::Node* sender, void* data);
    void requestFriendBeatenCallback(pf::Node* sender, void* data);
    void inviteHelpSuitFriendsCallback(pf::Node* sender, void* data);

    void FriendsDistanceManager_friendBeaten(UserDataPtr user) override;
    void onUberStart(pf::Ref* object = nullptr);

    int getInvitedCount() const { return invitedCount; }
    const std::string& getShareSource() const { return shareSource; }
    const std::string& getInviteSource() const { return inviteSource; }

private:
    FacebookManager();

    // The network alert when offline; false then.
    static bool checkNetwork();
    bool sendInvitation(const std::vector<UserDataPtr>& friends, const std::string& source, const char* messageKey,
                        const char* callback);
    void addViralityEvent(unsigned int type, const std::string& value);
    template <class Call> static void notifyListeners(Call call);

    kz::KZFacebookConnector* connector = nullptr;
    int invitedCount = 0;
    std::string shareSource;
    std::string inviteSource;

    static std::vector<Listener*> s_listeners;
};
