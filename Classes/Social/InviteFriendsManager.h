#pragma once
// The friends the player invited for the social costume, with the time of
// each invitation. At every friends reply it counts how many have joined
// since they were invited; the third one gives the player the costume.

#include "Social/InviteFriend.h"
#include "Social/UsersManager.h"

#include <string>
#include <vector>

class InviteFriendsManager : public UsersManager::Listener {
public:
    class Listener {
    public:
        virtual void InviteFriendsManager_onNbFriendsUpdated() {}

    protected:
        ~Listener() = default;
    };

    static constexpr int kFriendsForReward = 3;

    static InviteFriendsManager* sharedManager();

    void UsersManager_getFriendsCallback() override;
    virtual ~InviteFriendsManager();

    void init();
    // "userData"/"inviteFriends" of the in-memory save document.
    void load();
    void save();

    // A friend invited again keeps his first invitation time.
    void addInviteFriends(const std::string& id, int ts);
    void checkNbFriends();

    static void addListener(Listener* listener);
    // Removes every occurrence.
    static void removeListener(Listener* listener);

    int getNbFriendsInviteAccept() const { return static_cast<int>(m_accepted.size()); }
    std::vector<std::string> getFriendsAcceptedList() const { return m_accepted; }
    std::vector<InviteFriend> getInvitedFriends() const { return m_invited; }

private:
    InviteFriendsManager();
    // The costume once, free: later replies find it owned and leave it.
    void giveRewardSuit();

    std::vector<InviteFriend> m_invited;
    std::vector<std::string> m_accepted;

    static std::vector<Listener*> s_listeners;
};
