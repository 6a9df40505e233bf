// The sample world list the session's cloud answers with: the player where
// his best distance puts him, and a window past the top ten that starts far
// down, so the ranking popup always shows its separator row.
#include "HostSocialVisit.h"

#include <gtest/gtest.h>

#include <string>

TEST(HostSocialVisit, TheSampleWorldListPutsThePlayerWhereHisBestIsAndKeepsTheGapPastTheTopTen)
{
    constexpr int kAuid = 1003;
    struct Case {
        const char* name;
        int auid;
        int best;
        int position; // the player's; 0 when he is not in the list
    };
    const Case cases[] = {
        {"between the runners (the sample saves' 640 m)", kAuid, 640, 4520},
        {"ahead of every runner", kAuid, 700, 4518},
        {"level with a runner: behind him", kAuid, 652, 4519},
        {"behind every runner (a new player)", kAuid, 0, 4521},
        {"among the champions", kAuid, 15000, 6},
        {"no account yet", 0, 640, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json::Value list = HostSocialVisit::sampleWorldRanking(c.auid, c.best);
        ASSERT_TRUE(list.isArray());
        ASSERT_EQ(list.size(), c.auid ? 14u : 13u);
        int found = 0;
        int lastPosition = 0;
        int lastBest = 1 << 30;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const Json::Value& entry = list[i];
            const int position = entry["position"].asInt();
            const int best = entry["data"]["maxDistance"].asInt();
            // The first ten are 1 to 10; the eleventh is not 11, whoever it is.
            if (i < 10) {
                EXPECT_EQ(position, static_cast<int>(i) + 1);
            } else if (i == 10) {
                EXPECT_EQ(position, 4518);
            }
            EXPECT_GT(position, lastPosition);
            EXPECT_LE(best, lastBest) << "best distances go down the list";
            lastPosition = position;
            lastBest = best;
            if (entry["data"]["auid"].asInt() == c.auid) {
                found = position;
                EXPECT_EQ(best, c.best);
            }
        }
        EXPECT_EQ(found, c.position);
    }
}
