#pragma once
// The game's rules-and-progress singleton, installed as the runner engine's
// game state and the cloud connector's conflict delegate: the run's distance
// and hooks, the player's progress (totals, best distance, level, costumes,
// milestones, mission slots, statistics, one-off flags), its save into
// "userData", its load, the upgrade of older saves and the conflict rule; the
// run's economy and rewards, its banners, second chances and settlement.

#include "Social/FriendsDistanceManager.h"
#include "Progression/FtuManagerDelegate.h"
#include "Progression/Milestone.h"
#include "Progression/MilestonesManagerListener.h"
#include "Economy/Suit.h"
#include "cloud/KZCloudConnectorDelegate.h"
#include "components/MusketeerCollideComponent.h"
#include "core/GameManager.h"

#include <json/value.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class UserData;
namespace pf {
class Node;
class NodeLoaderLibrary;
} // namespace pf
namespace kz {
class KZCloudUserDataDocument;
}
namespace vantelo_mzk {
class Engine;
class Object;
class Player;
class SausageCollideComponentNotificationObject;
} // namespace vantelo_mzk

class BGameManager : public vantelo_mzk::GameManager,
                     public FtuManagerDelegate,
                     public kz::KZCloudConnectorDelegate,
                     public MilestonesManagerListener,
                     public FriendsDistanceManager::Listener,
                     public vantelo_mzk::MusketeerCollideComponent::Listener {
public:
    enum UberType { kUberTypeDefault = 1 };

    // A banner waiting to be shown during the run.
    struct CompleteMessage {
        std::string title;
        std::string subtitle;
        bool completed = false;
        bool isMission = false;
    };

    // Told of the engine's changes, the accelerator bonus, the costume and
    // the best distance.
    class BListener : public vantelo_mzk::GameManager::Listener {
    public:
        virtual void BGameManager_onAcceleratorBonusUpdate(float /*count*/) {}
        virtual void BGameManager_onCostumeChange(Suit::SuitIdentifier /*suit*/) {}
        virtual void BGameManager_onMaxDistanceChange(int /*maxDistance*/) {}
    };

    static const char* const kRefreshGameScreensNotification;
    static const char* const kHUDPermanentShowIndicatorNotification;
    static const char* const kUpgradeItemNotification;
    static const char* const kUnlockItemNotification;
    static const char* const kShowPopupNotification;
    static const char* const kHidePopupNotification;
    static const char* const kHideMissionsToDoNotification;
    static const char* const kShowInAppSuccessPopupNotification;
    static const char* const kCloseInAppSuccessPopupNotification;
    static const char* const kCantEatMoreSausageNotification;
    static const char* const kHUDDefaultAddOneSausage;
    static const char* const kHUDDefaultShowHUDAfterMush;
    static const char* const kHUDMilestoneRemoveNotification;
    static const char* const kpassMilestoneInGameNotification;     // "kpassMilestoneInGameNotification"
    static const char* const kLevelDailyAndMileRewardNotification; // "kLevelDailyAndMileRewardNotification"

    // The save format this build writes; older ones are upgraded at load.
    static constexpr unsigned int kSaveVersion = 7;
    // A save older than this (seconds) makes a returning player.
    static constexpr long long kReturningAfterSeconds = 864000;

    // Created on first use and installed as the engine's game state.
    static BGameManager* sharedBManager();
    // In both this list and the engine's; a listener added twice is told twice.
    static void addListener(BListener* listener);
    // Removes every occurrence from both lists.
    static void removeListener(BListener* listener);
    // Removes the running scene's milestone display.
    static void removeHUDMilestone();

    BGameManager();
    ~BGameManager() override;

    // Engine operations.
    void update(float dt) override;
    void reset() override;
    bool startUbber() override;
    void addCoins(int n) override;
    void subCoins(int n) override;
    void addBones(int n) override;
    void subBones(int n) override;
    void getBox(int kind) override;
    void updateCoins(pf::Ref* value) override;
    void updateSausages(pf::Ref* pickup) override;
    void playerRelease(pf::Ref* value) override;
    void gameStart(pf::Ref* object) override;

    // Property accessors, in their fixed order.
    virtual bool getFirstDisplayDay() const { return m_firstDisplayDay; }
    virtual void setFirstDisplayDay(bool value) { m_firstDisplayDay = value; }
    virtual bool getPopupMusketeerHasDisplayed() const { return m_popupMusketeerHasDisplayed; }
    virtual void setPopupMusketeerHasDisplayed(bool value) { m_popupMusketeerHasDisplayed = value; }
    virtual bool getPopupCoinsDoublerHasDisplayed() const { return m_popupCoinsDoublerHasDisplayed; }
    virtual void setPopupCoinsDoublerHasDisplayed(bool value) { m_popupCoinsDoublerHasDisplayed = value; }
    virtual const bool& getasFacebook() const { return m_asFacebook; }
    virtual void setasFacebook(const bool& value) { m_asFacebook = value; }
    virtual const bool& getasTwitter() const { return m_asTwitter; }
    virtual void setasTwitter(const bool& value) { m_asTwitter = value; }
    virtual const bool& getasGoogle() const { return m_asGoogle; }
    virtual void setasGoogle(const bool& value) { m_asGoogle = value; }
    virtual const int& getMissionOne() const { return m_missionOne; }
    virtual void setMissionOne(const int& value) { m_missionOne = value; }
    virtual const int& getMissionTwo() const { return m_missionTwo; }
    virtual void setMissionTwo(const int& value) { m_missionTwo = value; }
    virtual const int& getMissionThree() const { return m_missionThree; }
    virtual void setMissionThree(const int& value) { m_missionThree = value; }
    virtual Suit::SuitIdentifier getCurrentSuit() const { return m_currentSuit; }
    virtual int getNbSausageUnLockSuit() const { return m_nbSausageUnLockSuit; }
    virtual void setNbSausageUnLockSuit(int value) { m_nbSausageUnLockSuit = value; }
    virtual int getNbSausageloseSuit() const { return m_nbSausageloseSuit; }
    virtual void setNbSausageloseSuit(int value) { m_nbSausageloseSuit = value; }
    virtual bool getDestroyBrickForMilestone() const { return m_destroyBrickForMilestone; }
    virtual void setDestroyBrickForMilestone(bool value) { m_destroyBrickForMilestone = value; }
    virtual bool getIsNewBestScore() const { return m_isNewBestScore; }
    virtual void setIsNewBestScore(bool value) { m_isNewBestScore = value; }
    virtual int getNbPlays() const { return m_nbPlays; }
    virtual void setNbPlays(int value) { m_nbPlays = value; }
    virtual int getSessionCount() const { return m_sessionCount; }
    virtual void setSessionCount(int value) { m_sessionCount = value; }
    virtual int getSessionPlayCount() const { return m_sessionPlayCount; }
    virtual void setSessionPlayCount(int value) { m_sessionPlayCount = value; }
    virtual int getAVGDistance() const { return m_avgDistance; }
    virtual void setAVGDistance(int value) { m_avgDistance = value; }
    virtual int getLevelProgression() const { return m_levelProgression; }
    virtual void setLevelProgression(int value) { m_levelProgression = value; }
    virtual bool getHasPermanentCoinsDoubler() const { return m_hasPermanentCoinsDoubler; }
    virtual void setHasPermanentCoinsDoubler(bool value) { m_hasPermanentCoinsDoubler = value; }
    virtual vantelo_mzk::Engine* getEngine() const { return m_engine; }
    virtual void setEngine(vantelo_mzk::Engine* engine) { m_engine = engine; }
    virtual unsigned long long getFirstTimeSave() const { return m_firstTimeSave; }
    virtual bool getIsLoaded() const { return m_isLoaded; }
    virtual int getUbberActivationCountPerSession() const { return m_ubberActivationCountPerSession; }
    virtual std::shared_ptr<UserData> getFriendsBeaten() const { return m_friendBeaten; }
    virtual void setFriendsBeaten(std::shared_ptr<UserData> user) { m_friendBeaten = std::move(user); }
    virtual unsigned int getAccumulatedCoinsEarned() const { return m_accumulatedCoinsEarned; }
    virtual void setAccumulatedCoinsEarned(unsigned int value) { m_accumulatedCoinsEarned = value; }
    virtual unsigned int getAccumulatedBonesEarned() const { return m_accumulatedBonesEarned; }
    virtual void setAccumulatedBonesEarned(unsigned int value) { m_accumulatedBonesEarned = value; }
    virtual unsigned int getAccumulatedCoinsSpent() const { return m_accumulatedCoinsSpent; }
    virtual void setAccumulatedCoinsSpent(unsigned int value) { m_accumulatedCoinsSpent = value; }
    virtual unsigned int getAccumulatedBonesSpent() const { return m_accumulatedBonesSpent; }
    virtual void setAccumulatedBonesSpent(unsigned int value) { m_accumulatedBonesSpent = value; }
    virtual unsigned int getAccumulatedDistance() const { return m_accumulatedDistance; }
    virtual void setAccumulatedDistance(unsigned int value) { m_accumulatedDistance = value; }
    virtual bool getIsFacebookConnectionGiftEarned() const { return m_isFacebookConnectionGiftEarned; }
    virtual void setIsFacebookConnectionGiftEarned(bool value) { m_isFacebookConnectionGiftEarned = value; }
    virtual bool getFtuMagnetIsCompleted() const { return m_ftuMagnetIsCompleted; }
    virtual void setFtuMagnetIsCompleted(bool value) { m_ftuMagnetIsCompleted = value; }
    virtual bool getFtuSoapIsCompleted() const { return m_ftuSoapIsCompleted; }
    virtual void setFtuSoapIsCompleted(bool value) { m_ftuSoapIsCompleted = value; }
    virtual bool getFtuX2IsCompleted() const { return m_ftuX2IsCompleted; }
    virtual void setFtuX2IsCompleted(bool value) { m_ftuX2IsCompleted = value; }
    virtual bool getHasShowUberInfo() const { return m_hasShowUberInfo; }
    virtual void setHasShowUberInfo(bool value) { m_hasShowUberInfo = value; }
    virtual bool getBeginNotif() const { return m_beginNotif; }
    virtual void setBeginNotif(bool value) { m_beginNotif = value; }
    virtual std::vector<int> getMilestonesID() const { return m_milestonesID; }
    virtual void setMilestonesID(std::vector<int> ids) { m_milestonesID = std::move(ids); }
    virtual bool getasInitMission() const { return m_asInitMission; }
    virtual void setasInitMission(bool value) { m_asInitMission = value; }
    virtual int getNbFrequence() const { return m_nbFrequence; }
    virtual void setNbFrequence(int value) { m_nbFrequence = value; }
    virtual int getNbCloseVideo() const { return m_nbCloseVideo; }
    virtual void setNbCloseVideo(int value) { m_nbCloseVideo = value; }
    virtual int getNbSausageLose() const { return m_nbSausageLose; }
    virtual void setNbSausageLose(int value) { m_nbSausageLose = value; }
    virtual UberType getUberType() const { return m_uberType; }
    virtual void setUberType(UberType type) { m_uberType = type; }

    void milestonesManagerStopPassCallback(Milestone* milestone, vantelo_mzk::Object* stopSign) override;
    void milestonesManagerMilestonePassCallback(Milestone* milestone, vantelo_mzk::Object* milestoneSign) override;
    virtual bool getisDisplaySuitPopup() const { return m_isDisplaySuitPopup; }
    virtual void setisDisplaySuitPopup(bool value) { m_isDisplaySuitPopup = value; }
    void FriendsDistanceManager_friendBeaten(std::shared_ptr<UserData> user) override;
    void MusketeerCollideComponent_collid(vantelo_mzk::MusketeerCollideComponent* component) override;
    void stepValidated(vantelo_mzk::GameManager::FtuState step) override;
    // 0 keep the local save, 1 take the cloud's, 2 ask the player: the save
    // that is ahead in no lifetime counter loses.
    int chooseConflictSolverStrategy() override;
    virtual int getmusketeerObjects() const { return m_musketeerObjects; }

    // Distance, accelerator and the run's state.
    float getAccelerator() const;
    int getNbAccelerator() const;
    void addAccelerator(float value);
    // Sets the distance multiplier itself (the friends' look-ahead tests use it).
    void setAccelerator(float accelerator) { m_accelerator = accelerator; }
    int getMaxDistance() const { return m_maxDistance; }
    void setMaxDistance(int maxDistance);
    void setDistance(int metres);
    void startMushroom();
    void stopMushroom();
    int getNbRelease() const { return m_nbRelease; }
    std::vector<Milestone::MilestonesReward>* getMilestoneRewards() { return &m_milestoneRewards; }
    std::vector<std::string> getCompletedMissions() const { return m_completedMissions; }
    std::vector<int> getNbPiecesShark() const { return m_nbPiecesShark; }
    bool isReturningAfterTenDays() const { return m_returningAfterTenDays; }
    void setReturningAfterTenDays(bool returning) { m_returningAfterTenDays = returning; }

    // Progress persistence. save() answers false when the file could not be
    // written; the progress in memory stays and the next save tries again.
    bool save();
    void load();
    void migrateSave(int version);
    void modifCurrentMission();
    void modifLinkSocialNetwork(bool facebook, bool twitter, bool google);
    void addCompletedMission(int missionId);
    int getDayCountSinceFirstTimeSave() const;

    // Run economy and rewards.
    void addOneSausage();
    void addSausageSuit();
    void changeCurrentSuit(Suit::SuitIdentifier suit);
    void addPiecesShark();
    void addMusketeerObjects(int count);
    void addMilestone(Milestone* milestone);
    void eatMushroom(int type);
    void levelUp();
    void addLevelProgression(int stars);

    // Run events, banners and settlement.
    void showCompletedMessage(const std::string& title, const std::string& subtitle, bool completed, bool isMission);
    void lancement();
    void hideCompletedMessage(pf::Node* row);
    void dailyChallengeCompleted(pf::Ref* object);
    // Pauses or resumes the run; nothing without a run's engine.
    void pauseHandler(bool showMenu);
    // Matches the subtree's updates and actions to the engine's pause.
    void pauseChildren(pf::Node* node);
    void playerResurect(pf::Ref* value);
    void playerAirJump(pf::Ref* object);
    void gameEnded(pf::Ref* object);

private:
    static std::vector<BListener*> s_listeners;

    // The document "userData" lives in: the cloud connector's when one is
    // active, else the game's save document.
    static kz::KZCloudUserDataDocument* document();
    void onUserDataPulled(pf::Ref* object);
    void onHUDMilestoneRemove(pf::Ref* object);
    vantelo_mzk::Player* hero() const;
    // The hero's special state, the game's while there is no hero.
    int heroSpecialState() const;
    // The "uber" item's level plus one.
    int getSausageCapacity() const;
    void setAnalyticsLevelAndDay();
    void showNextMessage();
    // Takes a banner still on screen away and clears "banner showing".
    void removeBanner();
    // Unlocks the costume when locked and buys it when not yet bought.
    static void grantSuit(Suit::SuitIdentifier suit);

    int m_maxDistance = 0;
    bool m_firstDisplayDay = false;
    bool m_popupMusketeerHasDisplayed = false;
    bool m_popupCoinsDoublerHasDisplayed = false;
    float m_accelerator = 1.0f;
    float m_acceleratorCount = 1.0f;
    bool m_asFacebook = false;
    bool m_asTwitter = false;
    bool m_asGoogle = false;
    int m_missionOne = 0;
    int m_missionTwo = 0;
    int m_missionThree = 0;
    Suit::SuitIdentifier m_currentSuit = Suit::kSuitNone;
    int m_nbSausageUnLockSuit = 0;
    int m_nbSausageloseSuit = 0;
    bool m_destroyBrickForMilestone = false;
    bool m_isNewBestScore = false;
    int m_nbPlays = 0;
    int m_sessionCount = 0;
    int m_sessionPlayCount = 0;
    int m_avgDistance = 0;
    int m_levelProgression = 2;
    bool m_hasPermanentCoinsDoubler = false;
    std::vector<std::string> m_completedMissions;
    vantelo_mzk::Engine* m_engine = nullptr;
    unsigned long long m_firstTimeSave = 0;
    bool m_isLoaded = false;
    // Set while a cloud pull's save is read: its totals are checked harder.
    bool m_loadingPulledSave = false;
    int m_ubberActivationCountPerSession = 0;
    std::shared_ptr<UserData> m_friendBeaten;
    unsigned int m_accumulatedCoinsEarned = 0;
    unsigned int m_accumulatedBonesEarned = 0;
    unsigned int m_accumulatedCoinsSpent = 0;
    unsigned int m_accumulatedBonesSpent = 0;
    unsigned int m_accumulatedDistance = 0;
    bool m_isFacebookConnectionGiftEarned = false;
    bool m_ftuMagnetIsCompleted = false;
    bool m_ftuSoapIsCompleted = false;
    bool m_ftuX2IsCompleted = false;
    bool m_hasShowUberInfo = false;
    bool m_beginNotif = false;
    std::vector<int> m_milestonesID;
    bool m_asInitMission = true;
    int m_nbFrequence = 0;
    int m_nbCloseVideo = 0;
    int m_nbSausageLose = 0;
    pf::NodeLoaderLibrary* m_bannerLoaderLibrary = nullptr;
    UberType m_uberType = kUberTypeDefault;
    bool m_isDisplaySuitPopup = false;
    std::vector<int> m_nbPiecesShark;
    std::vector<Milestone::MilestonesReward> m_milestoneRewards;
    int m_coinBonusPeriod = 15;
    int m_coinBonusCounter = 0;
    int m_nbRelease = 0;
    std::deque<CompleteMessage> m_messages;
    bool m_messageShowing = false;
    pf::Node* m_bannerRow = nullptr;
    int m_musketeerObjects = 0;
    bool m_returningAfterTenDays = false;
    // Set by the first settlement of a run, cleared by reset.
    bool m_runSettled = false;
};
