#pragma once
// Friends on the track: during a run, an indicator shows the next friend to
// beat and the metres left; close to a friend's best distance a sign is put
// on the track at that spot, and passing it beats him. The player's own best
// gets a sign too. The ranking is the users manager's, taken at each run.

#include "Social/UserData.h"
#include "core/GameManager.h"

#include "pf/base/Ref.h"

#include <vector>

namespace pf {
class Array;
class Node;
} // namespace pf

class FriendSign;
class IndicatorFriend;

class FriendsDistanceManager : public pf::Ref, public vantelo_mzk::GameManager::Listener {
public:
    class Listener {
    public:
        virtual void FriendsDistanceManager_friendBeaten(UserDataPtr user) = 0;

    protected:
        ~Listener() = default;
    };

    // Metres of look-ahead at accelerator 1.
    static constexpr float kLookAhead = 12.0f;
    static constexpr int kSignLayerTag = 9;

    static FriendsDistanceManager* sharedManager();
    static void addListener(Listener* listener);
    // Removes every occurrence.
    static void removeListener(Listener* listener);

    ~FriendsDistanceManager() override;

    // A new run: no sign, no indicator, a fresh ranking.
    void reset();
    void refreshRankingList();

    // Handler of the run's distance (boxed metres).
    void distanceUpdated(pf::Ref* distance);
    UserDataPtr getNextFriendToBeat(pf::Ref* distance);
    void buildFriendIndicator(UserDataPtr user);
    void updateIndicatorFriend(pf::Ref* distance);
    void buildFriendSign(UserDataPtr user);
    void updateFriendsSign(pf::Ref* distance);
    void updateWhenCatching(pf::Ref* object = nullptr);
    void updateWhenReleasing(pf::Ref* object = nullptr);

    void GameManager_onDistanceFreezeChange(bool frozen) override;

    const std::vector<UserDataPtr>& getRanking() const { return ranking; }
    pf::Array* getSigns() const { return signs; }
    IndicatorFriend* getIndicator() const { return indicator; }
    bool getOwnSignBuilt() const { return ownSignBuilt; }

private:
    FriendsDistanceManager();
    float lookAhead() const;
    // Where a sign of this best distance stands, from the runner's place now.
    float signX(int maxDistance) const;
    bool isPlayer(const UserDataPtr& user) const;

    std::vector<UserDataPtr> ranking;
    pf::Node* signLayer = nullptr;
    pf::Array* signs = nullptr;
    IndicatorFriend* indicator = nullptr;
    bool ownSignBuilt = false;
    // Records that got their sign in this run: one sign each.
    std::vector<const UserData*> signedUsers;
    // The designer file gave no indicator in this run; said once.
    bool indicatorUnavailable = false;

    static std::vector<Listener*> s_listeners;
};
