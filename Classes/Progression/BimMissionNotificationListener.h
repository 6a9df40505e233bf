#pragma once
// Turns game events into the mission counters of BimMissionManager, announces
// a mission completed during the run, and shows the pre-run missions banner,
// releasing the run's countdown once it has gone.

#include "Social/FriendsDistanceManager.h"
#include "pf/base/Ref.h"

#include <ctime>
#include <string>
#include <vector>

namespace pf {
class Node;
}
namespace kz {
class KZMission;
}

class BimMissionNotificationListener : public pf::Ref, public FriendsDistanceManager::Listener {
public:
    static const char* const kMissionsToDoViewFile; // "MissionsToDoView.ccbi"

    static BimMissionNotificationListener* create();
    ~BimMissionNotificationListener() override;

    void FriendsDistanceManager_friendBeaten(UserDataPtr user) override;
    void visitShop();
    // Announces the first watched mission found done, at most one per call.
    void checkMission();
    void showCompletedMission(kz::KZMission* mission);
    // The announcement: the translated type key with the target filled in.
    static std::string completedMissionText(kz::KZMission* mission);

    void resetOneGame();
    void resetVariable();
    void resetWithoutdeleteMission();
    void reset();
    void allReset();

    void showMissionBeforeToPlay();
    void hideMissionBeforeToPlay(float dt = 0.0f);
    void deleteMissionBeforeToPlay();

    pf::Node* getBanner() const { return m_banner; }
    const std::vector<kz::KZMission*>& getWatchList() const { return m_watchList; }

private:
    BimMissionNotificationListener();
    bool init();

    // Keys are literals: the manager keeps each one's counter by its address.
    void count(const char* key);
    void add(const char* key, int n);
    void set(const char* key, int value);
    void watchCurrentMissions();
    void zeroRunCounts();
    static bool heroIsRunning();
    static int intOf(pf::Ref* payload, int fallback);

    void onSoap(pf::Ref*);
    void onSausage(pf::Ref*);
    void onUserDataPulled(pf::Ref*);
    void onUpgradeItem(pf::Ref*);
    void onInviteFriends(pf::Ref* payload);
    void onUbberStart(pf::Ref* payload);
    void onUbberEnd(pf::Ref*);
    void onMagnet(pf::Ref*);
    void onUseMushroom(pf::Ref* payload);
    void onUnlockItem(pf::Ref* payload);
    void onStartCloud(pf::Ref*);
    void onEndCloud(pf::Ref*);
    void onBumper(pf::Ref*);
    void onPicker(pf::Ref*);
    void onHitBird(pf::Ref*);
    void onHitHedgeHog(pf::Ref*);
    void onHitBlock(pf::Ref*);
    void onUbberHitBlock(pf::Ref*);
    void onUbberHitBird(pf::Ref*);
    void onUbberHitHedgeHog(pf::Ref*);
    void onX2(pf::Ref*);
    void onDodgeBird(pf::Ref*);
    void onDodgeHedgeHog(pf::Ref*);
    void onDistanceUpdated(pf::Ref* payload);
    void onCoin(pf::Ref*);
    void onPlayerRelease(pf::Ref*);
    void onFtuAction(pf::Ref* payload);
    void onTransitionBegin(pf::Ref*);
    void onSpecialState(pf::Ref* payload);
    void onGameEnded(pf::Ref*);

    std::vector<kz::KZMission*> m_watchList;
    int m_uberStartDistance = 0;
    int m_soaps = 0;
    int m_magnets = 0;
    int m_boxes = 0;
    int m_blockHits = 0;
    int m_coinDoublers = 0;
    int m_jumps = 0;
    int m_doubleJumps = 0;
    int m_slides = 0;
    int m_sausages = 0;
    int m_coins = 0;
    std::time_t m_specialStateStart = 0;
    std::time_t m_cloudStart = 0;
    int m_currentSpecialState = 0;
    bool m_bestDistancePassed = false;
    pf::Node* m_banner = nullptr;
};
