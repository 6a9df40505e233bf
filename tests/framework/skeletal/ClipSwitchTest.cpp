// Switching clips the way the hero does many times a run (same layer and
// group, a short fade): each clip's timelines are resolved to the bones once,
// pooled states keep their storage, so once warm a switch allocates nothing,
// and the reused storage still pairs each bone with its own timeline.
#include "support/AllocationCount.h"
#include "support/SkeletalFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/animation/TimelineState.h"
#include "skeletal/objects/AnimationData.h"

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
        EXPECT_EQ(state->getTimelineStateCount(), 3u) << c.clip;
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

TEST_F(ClipSwitch, EachClipIsResolvedOnceUntilTheBonesChange)
{
    Animation* animation = armature->getAnimation();
    AnimationData* run = animation->findClip("run");
    ASSERT_NE(run, nullptr);
    const std::vector<AnimationState::ClipTimeline>& resolved = animation->getClipTimelines(run);
    ASSERT_EQ(resolved.size(), 3u);
    for (const AnimationState::ClipTimeline& entry : resolved) {
        EXPECT_EQ(entry.bone, armature->getBone(*entry.name)) << *entry.name;
        EXPECT_EQ(entry.timeline, run->getTimeline(*entry.name)) << *entry.name;
        EXPECT_EQ(armature->getBones()[entry.boneIndex], entry.bone) << *entry.name;
    }
    const AnimationState::ClipTimeline* storage = resolved.data();
    for (const char* name : {"run", "air", "run", "slide", "run"})
        switchTo(name);
    EXPECT_EQ(animation->getClipTimelines(run).data(), storage);

    // A bone gone: the clip is resolved again, and plays without it. The
    // states that had it still hold it, so it is kept alive here.
    Bone* gone = armature->getBone(kBones[2]);
    ASSERT_NE(gone, nullptr);
    gone->retain();
    armature->removeBone(gone);
    switchTo("air");
    switchTo("run");
    AnimationState* state = animation->getState("run");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(animation->getClipTimelines(run).size(), 2u);
    EXPECT_EQ(state->getTimelineStateCount(), 2u);
    EXPECT_EQ(state->getTimelineState(kBones[2]), nullptr);
    EXPECT_FLOAT_EQ(armature->getBone(kBones[1])->getTween().x, 11);
    gone->release();
}

TEST_F(ClipSwitch, StartingByClipIsStartingByName)
{
    Animation* animation = armature->getAnimation();
    AnimationData* slide = animation->findClip("slide");
    ASSERT_NE(slide, nullptr);
    static const std::string noGroup;
    AnimationState* state = animation->gotoAndPlay(slide, 0.05f, -1.0f, std::nullopt, 0, noGroup,
                                                   Animation::FadeOutMode::SameLayerAndGroup, true, true, true);
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(animation->getMovementID(), "slide");
    EXPECT_EQ(animation->getLastClip(), slide);
    for (int f = 0; f < 6; ++f)
        armature->advanceTime(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(armature->getBone(kBones[0])->getTween().x, 40);

    // A clip of the same name outside the armature's list starts nothing.
    auto* stray = new AnimationData();
    stray->setName("run");
    EXPECT_EQ(animation->gotoAndPlay(stray, 0.05f, -1.0f, std::nullopt, 0, noGroup,
                                     Animation::FadeOutMode::SameLayerAndGroup, true, true, true),
              nullptr);
    stray->release();
    EXPECT_EQ(animation->getLastClip(), slide);
    EXPECT_EQ(animation->findClip("walk"), nullptr);
}

TEST(AnimationFadeOutModes, TextsMapToModesAndAnyOtherToSameLayerAndGroup)
{
    const struct {
        std::string text;
        Animation::FadeOutMode mode;
    } cases[] = {
        {Animation::NONE, Animation::FadeOutMode::None},
        {Animation::SAME_LAYER, Animation::FadeOutMode::SameLayer},
        {Animation::SAME_GROUP, Animation::FadeOutMode::SameGroup},
        {Animation::SAME_LAYER_AND_GROUP, Animation::FadeOutMode::SameLayerAndGroup},
        {Animation::ALL, Animation::FadeOutMode::All},
        {"All", Animation::FadeOutMode::SameLayerAndGroup},
        {"", Animation::FadeOutMode::SameLayerAndGroup},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Animation::fadeOutModeOf(c.text), c.mode) << c.text;
}
