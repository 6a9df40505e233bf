#pragma once
// The game's rules-and-progress singleton, installed as the runner engine's
// game state and the cloud connector's conflict delegate. For now it holds
// the progress the cloud synchronisation needs (best distance, the lifetime
// counters its conflict rule compares, a few saved flags) and the save that
// writes them and asks the cloud to synchronise.

#include "cloud/KZCloudConnectorDelegate.h"
#include "core/GameManager.h"

#include <deque>
#include <string>
#include <vector>

class Milestone;

class BGameManager : public vantelo_mzk::GameManager, public kz::KZCloudConnectorDelegate {
public:
    // Told when the best distance changes; the engine's callbacks come too.
    class BListener : public vantelo_mzk::GameManager::Listener {
    public:
        virtual void BGameManager_onMaxDistanceChange(int /*maxDistance*/) {}
    };

    static const char* const kUpgradeItemNotification;
    static const char* const kHUDDefaultAddOneSausage;

    // Created on first use and installed as the engine's game state.
    static BGameManager* sharedBManager();
    // In both this list and the engine's.
    static void addListener(BListener* listener);
    static void removeListener(BListener* listener);

    BGameManager();
    ~BGameManager() override;

    // 0 keep the local save, 1 take the cloud's, 2 ask the player: the save
    // that is ahead in no lifetime counter loses.
    int chooseConflictSolverStrategy() override;

    // Writes the progress into the save document's "userData", saves the file,
    // queues the best distance as the player's score and synchronises.
    void save();

    int getMaxDistance() const { return m_maxDistance; }
    void setMaxDistance(int maxDistance);
    int getAVGDistance() const { return m_avgDistance; }
    int getNbPlays() const { return m_nbPlays; }
    int getSessionPlayCount() const { return m_sessionPlayCount; }
    float getAccelerator() const { return m_accelerator; }
    int getNbSausageLose() const { return m_nbSausageLose; }
    std::vector<std::string> getCompletedMissions() const { return m_completedMissions; }
    // 0 until a first save time is known.
    int getDayCountSinceFirstTimeSave() const;
    std::vector<int> getMilestonesID() const { return m_milestonesID; }
    std::vector<int> getNbPiecesShark() const { return m_nbPiecesShark; }
    bool isReturningAfterTenDays() const { return m_returningAfterTenDays; }
    void setReturningAfterTenDays(bool returning) { m_returningAfterTenDays = returning; }
    bool getHasPermanentCoinsDoubler() const { return m_hasPermanentCoinsDoubler; }
    void setHasPermanentCoinsDoubler(bool has) { m_hasPermanentCoinsDoubler = has; }
    bool getIsFacebookConnectionGiftEarned() const { return m_isFacebookConnectionGiftEarned; }
    void setIsFacebookConnectionGiftEarned(bool earned) { m_isFacebookConnectionGiftEarned = earned; }
    bool getisDisplaySuitPopup() const { return m_isDisplaySuitPopup; }
    void setisDisplaySuitPopup(bool display) { m_isDisplaySuitPopup = display; }

    unsigned int getAccumulatedCoinsEarned() const { return m_accumulatedCoinsEarned; }
    void setAccumulatedCoinsEarned(unsigned int value) { m_accumulatedCoinsEarned = value; }
    unsigned int getAccumulatedBonesEarned() const { return m_accumulatedBonesEarned; }
    void setAccumulatedBonesEarned(unsigned int value) { m_accumulatedBonesEarned = value; }
    unsigned int getAccumulatedCoinsSpent() const { return m_accumulatedCoinsSpent; }
    void setAccumulatedCoinsSpent(unsigned int value) { m_accumulatedCoinsSpent = value; }
    unsigned int getAccumulatedBonesSpent() const { return m_accumulatedBonesSpent; }
    void setAccumulatedBonesSpent(unsigned int value) { m_accumulatedBonesSpent = value; }
    unsigned int getAccumulatedDistance() const { return m_accumulatedDistance; }
    void setAccumulatedDistance(unsigned int value) { m_accumulatedDistance = value; }

    // Progression entries: the mission slots, completed missions, level
    // progression, passed milestones and the in-run banner queue.
    struct CompleteMessage {
        std::string title;
        std::string subtitle;
        bool completed;
        bool isMission;
    };
    const int& getMissionOne() const { return m_missionOne; }
    void setMissionOne(int id) { m_missionOne = id; }
    const int& getMissionTwo() const { return m_missionTwo; }
    void setMissionTwo(int id) { m_missionTwo = id; }
    const int& getMissionThree() const { return m_missionThree; }
    void setMissionThree(int id) { m_missionThree = id; }
    // Replaces "currentMissionToDo" with the three slots; does not save.
    void modifCurrentMission();
    bool getasInitMission() const { return m_asInitMission; }
    void setasInitMission(bool value) { m_asInitMission = value; }
    // Appends the id in decimal, then saves.
    void addCompletedMission(int id);
    int getLevelProgression() const { return m_levelProgression; }
    void setLevelProgression(int stars) { m_levelProgression = stars; }
    void addLevelProgression(int stars) { m_levelProgression += stars; }
    void levelUp();
    bool getDestroyBrickForMilestone() const { return m_destroyBrickForMilestone; }
    void setDestroyBrickForMilestone(bool value) { m_destroyBrickForMilestone = value; }
    // Draws and pays a passed milestone's reward and records it as reached.
    void addMilestone(Milestone* milestone);
    // One missing shark piece, drawn among the missing ones.
    void addPiecesShark();
    void showCompletedMessage(const std::string& title, const std::string& subtitle, bool completed, bool isMission);
    const std::deque<CompleteMessage>& getCompleteMessages() const { return m_completeMessages; }

private:
    static std::vector<BListener*> s_listeners;

    int m_missionOne = 0;
    int m_missionTwo = 0;
    int m_missionThree = 0;
    bool m_asInitMission = true;
    int m_levelProgression = 0;
    bool m_destroyBrickForMilestone = false;
    std::deque<CompleteMessage> m_completeMessages;

    int m_maxDistance = 0;
    int m_avgDistance = 0;
    int m_nbPlays = 0;
    int m_sessionPlayCount = 0;
    float m_accelerator = 1.0f;
    int m_nbSausageLose = 0;
    std::vector<std::string> m_completedMissions;
    long long m_firstTimeSave = 0;
    std::vector<int> m_milestonesID;
    std::vector<int> m_nbPiecesShark;
    bool m_returningAfterTenDays = false;
    bool m_hasPermanentCoinsDoubler = false;
    bool m_isFacebookConnectionGiftEarned = false;
    bool m_isDisplaySuitPopup = false;
    unsigned int m_accumulatedCoinsEarned = 0;
    unsigned int m_accumulatedBonesEarned = 0;
    unsigned int m_accumulatedCoinsSpent = 0;
    unsigned int m_accumulatedBonesSpent = 0;
    unsigned int m_accumulatedDistance = 0;
};
