/*
 * Checks the step that turns file poses into the relative values played back, mostly by parsing a
 * small armature and reading the result. Bones become relative to their parents, frames to the
 * first pose of their timeline, and frame z values to the slot's z. The parser already runs this
 * conversion, so only the z test calls it again by hand. The last test builds a timeline directly
 * and samples it at given times.
 */
#include "support/SkeletalFixture.h"

#include "skeletal/objects/AnimationData.h"
#include "skeletal/objects/ArmatureData.h"
#include "skeletal/objects/BoneData.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/objects/TransformFrame.h"
#include "skeletal/objects/TransformTimeline.h"
#include "skeletal/parsers/JSONDataParser.h"
#include "skeletal/utils/SkelDataUtils.h"
#include "skeletal/utils/TransformUtil.h"

#include <gtest/gtest.h>

using namespace skeletal;
using skeltest::json;

namespace {

// The caller owns the result and has to release it; null means the document was refused.
SkeletonData* parse(const std::string& armature)
{
    return JSONDataParser::parseSkeletonData(json(skeltest::document(armature)));
}

// Checks nothing on the way: the clip, bone and index must exist, and the armature must be named
// "a".
TransformFrame* frameOf(SkeletonData* data, const char* clip, const char* bone, std::size_t index)
{
    return static_cast<TransformFrame*>(
        data->getArmatureData("a")->getAnimationData(clip)->getTimeline(bone)->getFrameList()[index]);
}

} // namespace

TEST(SkelDataUtils, ChildBonesBecomeParentRelative)
{
    // The child is listed before its root on purpose, as its pose needs the root's whatever the
    // file order. The scales are spelled out because a missing one would read as 0.
    SkeletonData* data = parse(R"({"name": "a", "bone": [
        {"name": "child", "parent": "root", "transform": {"x": 110, "y": -50, "scX": 1, "scY": 1}},
        {"name": "root", "transform": {"x": 100, "y": -50, "scX": 1, "scY": 1}}]})");
    ASSERT_NE(data, nullptr);
    BoneData* child = data->getArmatureData("a")->getBoneData("child");
    // 110 - 100 = 10, and the equal y values cancel to 0.
    EXPECT_FLOAT_EQ(child->getTransform().x, 10);
    EXPECT_FLOAT_EQ(child->getTransform().y, 0);
    EXPECT_FLOAT_EQ(child->getTransform().scaleX, 1);
    data->release();
}

TEST(SkelDataUtils, SkewsTakeTheShortTurnUnlessTweenRotateSaysOtherwise)
{
    // The raw change is -3.0 - 3.0 = -6.0. With 0 the short way round is taken: -6.0 + 2 pi =
    // 0.283. A positive value turns upwards, so 1 gives the same 0.283 and 2 adds a further full
    // turn. With -1 the change is negative already and stays at -6.0.
    const struct {
        const char* rotate;
        float expected;
    } cases[] = {
        // 3.0 rad then -3.0 rad in file degrees (negated on reading).
        {"0", 6.2831855f - 6.0f},
        {"1", -6.0f + 6.2831855f},
        {"2", -6.0f + 2 * 6.2831855f},
        {"-1", -6.0f},
    };
    for (const auto& c : cases) {
        // 3.0 rad is about 171.9 degrees. The first frame gets it with a minus and the second
        // without, because reading flips the sign.
        const float degrees = 3.0f / 0.017453292f;
        std::string text = R"({"name": "a", "bone": [{"name": "b"}], "animation": [{"name": "c", "duration": 2,
            "timeline": [{"name": "b", "frame": [
              {"duration": 1, "tweenRotate": )" +
                           std::string(c.rotate) + R"(, "transform": {"skX": )" + std::to_string(-degrees) +
                           R"(, "skY": 0, "scX": 1, "scY": 1}},
              {"duration": 1, "transform": {"skX": )" +
                           std::to_string(degrees) + R"(, "skY": 0, "scX": 1, "scY": 1}}]}]}]})";
        SkeletonData* data = parse(text);
        ASSERT_NE(data, nullptr);
        TransformTimeline* timeline = data->getArmatureData("a")->getAnimationData("c")->getTimeline("b");
        // The first frame's pose becomes the timeline's origin, so frame 0 itself holds 0 and
        // frame 1 only the change. The tweenRotate of frame 0 governs the turn towards frame 1.
        EXPECT_NEAR(timeline->getOriginTransform().skewX, 3.0f, 1e-4);
        EXPECT_NEAR(frameOf(data, "c", "b", 0)->getTransform().skewX, 0, 1e-5);
        EXPECT_NEAR(frameOf(data, "c", "b", 1)->getTransform().skewX, c.expected, 1e-3) << c.rotate;
        data->release();
    }
}

TEST(SkelDataUtils, FrameZBecomesOffsetFromSlot)
{
    SkeletonData* data = parse(R"({"name": "a", "bone": [{"name": "b"}, {"name": "bare"}],
        "skin": [{"slot": [{"name": "s", "parent": "b", "z": 5}]}],
        "animation": [{"name": "c", "duration": 2, "timeline": [
            {"name": "b", "frame": [{"duration": 1, "z": 3}, {"duration": 1}]},
            {"name": "bare", "frame": [{"duration": 1, "z": 3}, {"duration": 1}]}]}]})");
    ASSERT_NE(data, nullptr);
    // The slot sits at z 5, so 3 becomes 3 - 5 = -2, and a frame without z counts as 0 and becomes
    // -5.
    EXPECT_EQ(frameOf(data, "c", "b", 0)->getZOrder(), -2);
    EXPECT_EQ(frameOf(data, "c", "b", 1)->getZOrder(), -5);
    // No slot hangs on this bone, so there is nothing to subtract: z stays 3, and a missing z
    // stays unset.
    EXPECT_EQ(frameOf(data, "c", "bare", 0)->getZOrder(), 3);
    EXPECT_FALSE(frameOf(data, "c", "bare", 1)->getZOrder());
    // Converting again leaves z-orders and pivots alone.
    SkelDataUtils::transformArmatureDataAnimations(data->getArmatureData("a"));
    // Subtracting the slot's z a second time would give -2 - 5 = -7.
    EXPECT_EQ(frameOf(data, "c", "b", 0)->getZOrder(), -2);
    data->release();
}

TEST(SkelDataUtils, ClipThatAnimatesOneBoneHidesTheOthers)
{
    SkeletonData* data = parse(R"({"name": "a", "bone": [{"name": "x"}, {"name": "y"}, {"name": "z"}],
        "animation": [{"name": "c", "duration": 2, "timeline": [{"name": "x", "frame": [{"duration": 2}]}]}]})");
    ASSERT_NE(data, nullptr);
    AnimationData* clip = data->getArmatureData("a")->getAnimationData("c");
    EXPECT_NE(clip->getTimeline("x"), TransformTimeline::HIDE_TIMELINE);
    // Bones without a timeline in the clip get the shared hide timeline, not null.
    EXPECT_EQ(clip->getTimeline("y"), TransformTimeline::HIDE_TIMELINE);
    EXPECT_EQ(clip->getTimeline("z"), TransformTimeline::HIDE_TIMELINE);
    data->release();
}

TEST(SkelDataUtils, TimelinePoseAtATime)
{
    auto* timeline = new TransformTimeline();
    timeline->setDuration(2);
    // Two frames of 1 s each: x is 0 at time 0 and 10 at time 1.
    for (int i = 0; i < 2; ++i) {
        auto* frame = new TransformFrame();
        frame->setPosition(i);
        frame->setDuration(1);
        frame->getGlobal().x = 10.0f * static_cast<float>(i);
        // Easing 0 blends evenly, so a quarter of the way gives 2.5.
        frame->setTweenEasing(0);
        timeline->addFrame(frame);
        // The timeline keeps its own reference, so the one from new is given up at once.
        frame->release();
    }
    // Times before 0 or from the duration of 2 on leave the output as it was, which the preset -1
    // makes visible. At 1.5 the last frame has no successor to blend with and holds its 10.
    const struct {
        double position;
        float x;
    } cases[] = {{-0.5, -1}, {0, 0}, {0.25, 2.5f}, {1, 10}, {1.5, 10}, {2, -1}};
    for (const auto& c : cases) {
        SkelTransform out;
        out.x = -1;
        SkelDataUtils::getTimelineTransform(timeline, c.position, out);
        EXPECT_FLOAT_EQ(out.x, c.x) << c.position;
    }
    timeline->release();
}
