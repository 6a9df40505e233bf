// The missions table: rows of seven ";"-fields in one CSV cell, the last row
// the reader returns left out, reading stopped at the first malformed row.

#include "Progression/BimMissionData.h"

#include "Progression/BimMission.h"
#include "Progression/BimMissionObjective.h"
#include "KZComparator.h"
#include "missions/KZMissionReward.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kHeader = "id;description;stars;type;comparison;target;level\n";

// Puts the header before the rows, so an empty body is a table with a header only. The ids come
// out of a map, hence ascending and without duplicates.
std::vector<int> idsOf(const std::string& body)
{
    BimMissionData data(kHeader + body);
    std::vector<int> ids;
    for (const auto& entry : data.getMissions())
        ids.push_back(entry.first);
    return ids;
}

TEST(BimMissionData, RowsReadUntilTheFirstMalformedOne)
{
    struct Case {
        const char* name;
        const char* body;
        std::vector<int> ids;
    };
    // Each body shows where reading ends. Without a final line feed the row left out is row 3
    // itself; with one, all three are kept. A malformed row also hides the sound rows after it:
    // "1;a;1;K1;gte;5;" has six fields because nothing follows its last ";", so row 2 is never
    // reached and the result is empty.
    const Case cases[] = {
        {"final line feed", "1;a;1;K1;gte;5;1\n2;b;1;K2;gte;5;1\n3;c;1;K3;gte;5;1\n", {1, 2, 3}},
        {"no final line feed loses the last", "1;a;1;K1;gte;5;1\n2;b;1;K2;gte;5;1\n3;c;1;K3;gte;5;1", {1, 2}},
        {"six fields stop the reading", "1;a;1;K1;gte;5;1\n2;b;1;K2;gte;5\n3;c;1;K3;gte;5;1\n", {1}},
        {"a final ';' is no field", "1;a;1;K1;gte;5;\n2;b;1;K2;gte;5;1\n", {}},
        {"eight fields stop the reading", "1;a;1;K1;gte;5;1\n2;b;1;K2;gte;5;1;x\n3;c;1;K3;gte;5;1\n", {1}},
        {"carriage returns fall into field 7", "1;a;1;K1;gte;5;1\r\n2;b;1;K2;gte;5;1\r\n\r\n", {1, 2}},
        {"empty fields still count", "1;;;K1;;;x\n", {1}},
        {"no number reads as id 0", "x;a;1;K1;gte;5;1\n", {0}},
        {"ids sorted, not in file order", "9;a;1;K1;gte;5;1\n4;b;1;K2;gte;5;1\n", {4, 9}},
        {"empty table", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(c.body), c.ids) << c.name;
}

TEST(BimMissionData, FieldsBuildTheMissionItsObjectiveAndStars)
{
    // Id 7 comes twice to show which row is kept. Row 8 has a star count of "3x" and a target of
    // "12.9", which read as 3 and 12.
    BimMissionData data(std::string(kHeader) + "7;Run far;2;MISSION_DISTANCE;gte;500;1\n"
                                               "7;Second seven;5;OTHER;eq;1;1\n"
                                               "8;Odd;3x;KEY;GTE;12.9;1\n\n");
    std::map<int, kz::KZMission*> missions = data.getMissions();
    ASSERT_EQ(missions.size(), 2u);
    auto* seven = static_cast<BimMission*>(missions[7]);
    EXPECT_EQ(seven->getDescription(), "Run far") << "the first row with an id wins";
    EXPECT_EQ(seven->getType(), "MISSION_DISTANCE");
    EXPECT_EQ(seven->getState(), kz::KZMission::MISSION_TODO);
    ASSERT_NE(seven->getObjective(), nullptr);
    EXPECT_EQ(seven->getObjective()->getIntObjective(), 500);
    EXPECT_EQ(seven->getObjective()->getType(), "MISSION_DISTANCE");
    ASSERT_NE(seven->getReward("star"), nullptr);
    EXPECT_EQ(seven->getReward("star")->getReward(), 2.0f);

    auto* eight = static_cast<BimMission*>(missions[8]);
    EXPECT_EQ(eight->getReward("star")->getReward(), 3.0f) << "the leading number";
    EXPECT_EQ(eight->getObjective()->getIntObjective(), 12);
    // Progress 3 against target 12 would fail under "gte". It passes here because the comparison
    // name is case-sensitive and "GTE" is taken as not-equal, and 3 differs from 12.
    eight->getObjective()->setProgress(3.0f);
    EXPECT_TRUE(eight->getObjective()->isComplete()) << "upper-case GTE means not-equal";

    EXPECT_EQ(data.getMissions()[7], seven) << "the same objects on every call";
    EXPECT_EQ(data.getNumberOfMissionsNeeded(), 3);
}

} // namespace
