// Switching clips the way the hero does many times a run (same layer and
// group, a short fade): pooled states keep their timeline nodes, so once
// warm a switch allocates nothing, and the reused nodes still pair each
// bone with its own timeline.
#include "support/AllocationCount.h"
#include "support/SkeletalFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/animation/TimelineState.h"

#include <gtest/gtest.h>

#include <string>

using namespace skeletal;

namespace {

// Names past the short-string size, so a copied name would need the heap.
const char* const kBones[] = {"hero_body_upper_part", "hero_left_front_leg_upper", "hero_tail_second_segment"};

std::string clip(const char* name, int x)
{
    std::string timelines;
    for (int b = 0; b < 3; ++b) {
        timelines += std::string(b ? "," : "") + R"({"name": ")" + kBones[b] +
                     R"(", "frame": [{"duration": 12, "transform": {"x": )" + std::to_string(x + b) +
                     R"(, "scX": 1, "scY": 1}}]})";
    }
    return R"({"name": ")" + std::string(name) + R"(", "duration": 12, "timeline": [)" + timelines + "]}";
}

class ClipSwitch : public skeltest::SkeletalFixture {
protected:
    void SetUp() override
    {
        const std::string bones = std::string(R"([{"name": ")") + kBones[0] + R"("}, {"name": ")" + kBones[1] +
                                  R"("}, {"name": ")" + kBones[2] + R"("}])";
        ASSERT_NE(load(skeltest::document(R"({"name": "hero", "bone": )" + bones + R"(, "skin": [{}], "animation": [)" +
                                          clip("run", 10) + "," + clip("slide", 40) + "," + clip("air", 70) + "]}")),
                  nullptr);
        armature = factory.buildArmature("hero");
        ASSERT_NE(armature, nullptr);
    }

    void play(const char* name)
    {
        armature->getAnimation()->gotoAndPlay(name, 0.05f, -1.0f, std::nullopt, 0, "", Animation::SAME_LAYER_AND_GROUP,
                                              true, true, true);
    }

    // One switch and the frames until the fade is over.
    void switchTo(const char* name)
    {
        play(name);
        for (int f = 0; f < 6; ++f)
            armature->advanceTime(1.0f / 60.0f);
    }

    Armature* armature = nullptr;
};

} // namespace

TEST_F(ClipSwitch, AWarmSwitchAllocatesNothing)
{
    if (!testsupport::canCountAllocations()) GTEST_SKIP() << "no allocation hooks in this build";
    const char* const order[] = {"run", "air", "slide", "run", "slide", "air"};
    // The pools and lists grow to what the switches need.
    for (int round = 0; round < 3; ++round)
        for (const char* name : order)
            switchTo(name);
    const long made = testsupport::allocationsDuring([&] {
        for (int round = 0; round < 10; ++round)
            for (const char* name : order)
                switchTo(name);
    });
    EXPECT_EQ(made, 0);
}

TEST_F(ClipSwitch, ReusedTimelinesStillFollowTheirOwnBones)
{
    const struct {
        const char* clip;
        float x;
    } cases[] = {{"run", 10}, {"slide", 40}, {"air", 70}, {"run", 10}, {"air", 70}, {"slide", 40}};
    for (const auto& c : cases) {
        switchTo(c.clip);
        AnimationState* state = armature->getAnimation()->getState(c.clip);
        ASSERT_NE(state, nullptr) << c.clip;
        EXPECT_EQ(state->getTimelineStates().size(), 3u) << c.clip;
        for (int b = 0; b < 3; ++b) {
            TimelineState* timeline = state->getTimelineState(kBones[b]);
            ASSERT_NE(timeline, nullptr) << c.clip << " " << kBones[b];
            Bone* bone = armature->getBone(kBones[b]);
            ASSERT_NE(bone, nullptr);
            // Faded in whole: the bone holds this clip's own pose.
            EXPECT_FLOAT_EQ(bone->getTween().x, c.x + static_cast<float>(b)) << c.clip << " " << kBones[b];
        }
    }
}
