// The story texts without the social login: translated formats are checked
// against the arguments of each story before they are used, and a story
// that needs a record builds nothing without one.

#include "Social/OpenGraphStories.h"

#include "Progression/BimMission.h"
#include "Progression/BimMissionObjective.h"
#include "App/TranslatedFormat.h"
#include "pf/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<TranslatedFormat::Arg>;

} // namespace

TEST(OpenGraphStories, TranslatedFormatsAreUsedOnlyWhenTheyFitTheirArguments)
{
    struct Case {
        const char* format;
        Args args;
        const char* expected;
    };
    // A format that fits is filled in: "%05d m, 100%%" with 75 gives "00075 m, 100%". One that
    // does not fit comes back whole and unformatted, so "%d and %d" with a single number is not
    // half filled. Arguments left over are no misfit, as the "no conversion" row shows.
    const Case cases[] = {
        {"%s ran %d m", {"Rex", 420}, "Rex ran 420 m"},
        {"%d m by %s", {420, "Rex"}, "420 m by Rex"},
        {"%05d m, 100%%", {75}, "00075 m, 100%"},
        {"%-6s|", {"ab"}, "ab    |"},
        {"%.2s", {"abcdef"}, "ab"},
        {"no conversion", {"unused", 3}, "no conversion"},
        // Each of these would read an argument of the wrong kind or none.
        {"%s ran %d m", {420, "Rex"}, "%s ran %d m"},
        {"%d and %d", {1}, "%d and %d"},
        {"%ld", {1}, "%ld"},
        {"%*d", {3}, "%*d"},
        {"%1$s", {"x"}, "%1$s"},
        {"%n", {1}, "%n"},
        {"%f", {1}, "%f"},
        {"trailing %", {1}, "trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslatedFormat::withArgs(c.format, c.args), c.expected) << c.format;
    // This reads what the "%*d" row logged, so it has to come after the loop.
    EXPECT_TRUE(pf::LogCapture::androidContains("\"%*d\" does not fit its arguments"));
}

TEST(OpenGraphStories, AStoryThatNeedsARecordBuildsNothingWithoutOne)
{
    // These stories take their text from a record, so a null one must make build() return false
    // instead of being read.
    const OpenGraphStory needRecords[] = {
        kOpenGraphStoryBeatFriend,   kOpenGraphStoryBuyBooster,    kOpenGraphStoryMissionCompleted,
        kOpenGraphStoryLevelUp,      kOpenGraphStoryNewRecord,     kOpenGraphStoryDistance,
        kOpenGraphStoryUpgradeBonus, kOpenGraphStoryUpgradeItem,   kOpenGraphStoryUseBonus,
        kOpenGraphStoryUseItem,      kOpenGraphStoryUnlockCostume, kOpenGraphStoryMilestone,
    };
    for (OpenGraphStory story : needRecords) {
        // A new Story each round keeps one case from seeing what another left behind.
        OpenGraphStories::Story built;
        EXPECT_FALSE(OpenGraphStories::build(story, nullptr, "Rex", built)) << story;
    }

    OpenGraphStories::Story built;
    // Buying coins is told without any record, so here null is a valid argument and the options
    // stay null.
    ASSERT_TRUE(OpenGraphStories::build(kOpenGraphStoryBuyCoins, nullptr, "Rex", built));
    EXPECT_EQ(built.action, "buy");
    EXPECT_EQ(built.object, "credit");
    EXPECT_TRUE(built.options.isNull());
    // The number 18 cast to the enum is turned down with false instead of giving some story.
    EXPECT_FALSE(OpenGraphStories::build(static_cast<OpenGraphStory>(18), nullptr, "Rex", built));
}

TEST(OpenGraphStories, ACompletedMissionTellsItsObjectiveAndTarget)
{
    BimMission mission(7, kz::KZMission::MISSION_DONE, "Run far", "MISSION_RUN_DISTANCE");
    OpenGraphStories::Story built;
    // The mission is passed in, but it has no objective yet: build() refuses it and logs the
    // reason. The same mission is accepted below once an objective is added.
    EXPECT_FALSE(OpenGraphStories::build(kOpenGraphStoryMissionCompleted, &mission, "Rex", built));
    EXPECT_TRUE(pf::LogCapture::androidContains("a completed mission without an objective"));

    BimMissionObjective objective(1500.9f, kz::KZComparatorTypeGreaterThan, "MISSION_RUN_DISTANCE");
    mission.addObjective(&objective);
    ASSERT_TRUE(OpenGraphStories::build(kOpenGraphStoryMissionCompleted, &mission, "Rex", built));
    EXPECT_EQ(built.action, "complete");
    EXPECT_EQ(built.object, "mission");
    // Without a catalogue entry for the type key the mission's own text stands.
    EXPECT_EQ(built.data["title"].asString(), "Run far");
    // Unlike the title, the description has no text of the mission to fall back on here and comes
    // out as its key.
    EXPECT_EQ(built.data["description"].asString(), "SHARE_DESCRIPTION");
    EXPECT_EQ(built.data["image"].asString(), "og_mission_completed.png");
}
