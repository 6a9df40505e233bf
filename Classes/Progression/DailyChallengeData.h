#pragma once
// One kind of daily challenge: its draw weight per streak day and, per day,
// weighted lists of the coin, bone, puzzle and goal values to draw from.

#include "pf/base/Ref.h"

#include <json/value.h>

#include <array>
#include <string>

class DailyChallengeData : public pf::Ref {
public:
    explicit DailyChallengeData(const Json::Value& row);

    // Days are clamped to 1..6; 6 and later use the "day5+" entries.
    int getDailyChallengeProbabilityWithDay(int day) const;
    int getC1WithDay(int day) const;
    int getC2WithDay(int day) const;
    int getPuzzleWithDay(int day) const;
    int getGoalValueWithDay(int day) const;

    bool isActive() const { return m_active; }
    int getType() const { return m_type; }
    const std::string& getTypeName() const { return m_typeName; }

    // A draw from "w-v|w-v|...": rand() % (sum of the positive weights), the
    // first entry whose running sum exceeds it; 0 when nothing can be drawn.
    static int getRandomValueWithData(const std::string& list);

private:
    static int dayIndex(int day);

    bool m_active = false;
    int m_type = -1;
    std::string m_typeName;
    std::array<int, 6> m_dayWeights{};
    std::array<std::string, 6> m_coinLists;
    std::array<std::string, 6> m_boneLists;
    std::array<std::string, 6> m_puzzleLists;
    std::array<std::string, 6> m_goalLists;
};
