/*
 * Turns one catalogue row into a challenge kind and draws its numbers. The constructor stores the
 * weighted lists as raw text, six per value; a getter maps the streak day to a list index, then
 * parses that list and draws from it. Nothing drawn is kept, so two calls for the same day may
 * differ and a caller needing a stable value must store it.
 */
#include "Progression/DailyChallengeData.h"

#include "App/JsonFields.h"
#include "KZStringUtils.h"
#include "pf/system/Random.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

const char* const kWhere = "DailyChallengeData";
const char* const kDays[6] = {"day1", "day2", "day3", "day4", "day5", "day5+"};

// atoi's reading without its undefined overflow: out-of-range texts clamp.
int leadingInt(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

DailyChallengeData::DailyChallengeData(const Json::Value& row)
{
    m_active = JsonFields::boolOr(row, "active", false, kWhere);
    // Only an integer "id" names a type.
    const Json::Value& id = JsonFields::member(row, "id");
    // A missing or unusable id leaves the type at -1, which the manager takes as no challenge and
    // does not add to its catalogue.
    if (id.isIntegral() && !id.isBool() && id.isInt()) m_type = id.asInt();
    m_typeName = JsonFields::stringOr(row, "type", std::string(), kWhere);
    for (int i = 0; i < 6; ++i) {
        const std::string day = kDays[i];
        m_dayWeights[i] = JsonFields::intOr(row, day.c_str(), 0, kWhere);
        m_coinLists[i] = JsonFields::stringOr(row, (day + "_c1").c_str(), std::string(), kWhere);
        m_boneLists[i] = JsonFields::stringOr(row, (day + "_c2").c_str(), std::string(), kWhere);
        m_puzzleLists[i] = JsonFields::stringOr(row, (day + "_puzzle").c_str(), std::string(), kWhere);
        m_goalLists[i] = JsonFields::stringOr(row, (day + "_goalvalue").c_str(), std::string(), kWhere);
    }
}

// Days 6 and 7 both give index 5 and day 0 gives index 0, so the result can index the six-entry
// arrays for whatever day is passed.
int DailyChallengeData::dayIndex(int day)
{
    if (day < 1) return 0;
    if (day > 6) return 5;
    return day - 1;
}

int DailyChallengeData::getDailyChallengeProbabilityWithDay(int day) const
{
    return m_dayWeights[dayIndex(day)];
}

int DailyChallengeData::getC1WithDay(int day) const
{
    return getRandomValueWithData(m_coinLists[dayIndex(day)]);
}

int DailyChallengeData::getC2WithDay(int day) const
{
    return getRandomValueWithData(m_boneLists[dayIndex(day)]);
}

int DailyChallengeData::getPuzzleWithDay(int day) const
{
    return getRandomValueWithData(m_puzzleLists[dayIndex(day)]);
}

int DailyChallengeData::getGoalValueWithDay(int day) const
{
    return getRandomValueWithData(m_goalLists[dayIndex(day)]);
}

// For "70-1|30-5" the running sums are 70 and 100: r = 69 gives 1 and r = 70 gives 5, as the sum
// must be strictly greater than r.
int DailyChallengeData::getRandomValueWithData(const std::string& list)
{
    const std::vector<std::string> entries = kz::split(list, '|');
    std::vector<int> sums(entries.size(), 0);
    std::vector<int> values(entries.size(), 0);
    int sum = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::vector<std::string> parts = kz::split(entries[i], '-');
        // A malformed entry keeps a running sum of 0, so it cannot exceed an r of 0 or more in the
        // final scan.
        if (parts.size() != 2) continue;
        const int weight = leadingInt(parts[0]);
        const int value = leadingInt(parts[1]);
        if (weight > 0) {
            // Weights past INT_MAX in total cannot be drawn; they stop adding.
            if (weight > INT_MAX - sum) continue;
            sum += weight;
            sums[i] = sum;
        }
        // An entry whose value is not positive still keeps its weight: "50-0|50-3" draws 0 for
        // half of the range of r.
        if (value > 0) values[i] = value;
    }
    // Also keeps the modulo below from dividing by zero.
    if (sum == 0) return 0;
    const int r = pf::sys::rand() % sum;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (sums[i] > r) return values[i];
    return 0;
}
