#pragma once
// The game's entry to the social network. For now the story entry the
// catalogue calls and the login observers; nothing logs in or publishes yet.

#include "OpenGraphStory.h"

#include <vector>

class FacebookManager {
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

    static const char* const kShareMessageSucceededNotification; // "Facebook::kShareMessageSucceededNotification"
    static const char* const ShareSourceFriendBeaten;            // "friend_beaten"

    static FacebookManager* sharedFacebookManager();

    static void addListener(Listener* listener);
    // Removes every occurrence.
    static void removeListener(Listener* listener);

    // The payload's meaning depends on the story; it may be null.
    void sendOpenGraph(OpenGraphStory story, const void* payload);

private:
    FacebookManager() = default;

    static std::vector<Listener*> s_listeners;
};
