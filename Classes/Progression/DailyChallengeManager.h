#pragma once
// The daily challenge: a player of level 2 or more collects objects of one
// kind in his runs until the next local midnight. The kind, goal and rewards
// are drawn by streak day from the challenge catalogue; the state is kept
// under "userData" -> "DailyChallengeData".

#include "pf/base/Ref.h"

#include <array>
#include <ctime>
#include <string>

class DailyChallengeData;

namespace pf {
class Dictionary;
class Sprite;
} // namespace pf

// 0 on foot, 1 submarine, 2 car, 3 plane; -1 no challenge.
using DailyChallengeType = int;

class DailyChallengeManager : public pf::Ref {
public:
    static const char* const kDailyChallengeDataKey; // "DailyChallengeData"
    static const char* const kDailyChallengeIncrementNotification;
    static const char* const kDailyChallengeHasBeenUpdatedNotification;
    static const char* const kDailyChallengeHasBeenCompletedNotification;
    static constexpr int DAILY_CHALLENGE_MINIMUM_LEVEL_REQUIRED = 2;

    static DailyChallengeManager* sharedDailyChallengeManager();

    // Rebuilds the table from BGameSaveDocument::getDailyChallenges() and
    // brings the current challenge up to date.
    void updateData();
    // The record of that kind, or null.
    DailyChallengeData* getDailyChallengeData(DailyChallengeType type) const;

    bool hasDailyChallenge() const { return m_type != -1; }
    bool isCompleted() const { return m_completed; }
    bool hasBeenRewarded() const { return m_hasBeenRewarded; }
    DailyChallengeType getType() const { return m_type; }
    int getDayCumulated() const { return m_dayCumulated; }
    int getCurrentValue() const { return m_currentValue; }
    int getGoalValue() const { return m_goalValue; }
    double getTimeLeftInSeconds() const { return m_timeLeft; }
    std::time_t getEndDate() const { return m_endDate; }
    int getValueByDaySucc(int day) const;
    // The stored value for the current streak day, a fresh draw for another.
    int getRewardC1(int day) const;
    int getRewardC2(int day) const;
    int getRewardPuzzle(int day) const;
    // A new autoreleased sprite for the kind (the placement's own first).
    pf::Sprite* getChallengeIconWithType(DailyChallengeType type) const;
    // Pays a completed challenge once.
    void rewardPlayer();
    // True once per challenge when the popup is to be shown.
    bool checkShowPopup();

    // The title of the kind: its record's type text, or the type number when
    // the table no longer holds it.
    std::string getTypeText() const;

    ~DailyChallengeManager() override;

private:
    DailyChallengeManager();

    void load();
    void save();
    void updateCurrentDailyChallenge();
    void createNewDailyChallenge();
    DailyChallengeType getRandomChallengeTypeWithDay(int day) const;
    void incrementDailyChallenge(pf::Ref* value);
    bool checkIfCompleted();
    void modifyGoalByDay(int day, int goal);
    bool checkTimerIsOver();
    void tick(float dt);
    double secondsToEnd() const;

    std::time_t m_endDate = 0;
    double m_timeLeft = 0.0;
    bool m_completed = false;
    bool m_hasBeenRewarded = false;
    DailyChallengeType m_type = -1;
    int m_currentValue = 0;
    int m_goalValue = 0;
    int m_rewardC1 = 0;
    int m_rewardC2 = 0;
    int m_rewardPuzzle = 0;
    int m_dayCumulated = 1;
    std::array<int, 5> m_goalOfDay{};
    // Records keyed by their type number in decimal, in catalogue order.
    pf::Dictionary* m_challengeData;
};
