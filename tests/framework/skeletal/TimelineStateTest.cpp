#include "support/SkeletalFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/TimelineState.h"
#include "skeletal/utils/TransformUtil.h"

#include "pf/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace skeletal;

TEST(TimelineState, EaseValuesWithSinglePrecisionPi)
{
    const struct {
        double value;
        float easing;
        double expected;
    } cases[] = {
        {0.5, 1.0f, 0.70710680}, {0.5, -1.0f, 0.29289323}, {0.25, 2.0f, 0.14644662},
        {0.5, 0.5f, 0.60355340}, {0.3, 0.0f, 0.3},         {1.0, 2.0f, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TimelineState::getEaseValue(c.value, c.easing), c.expected, 5e-9) << c.value << " " << c.easing;
    }
    EXPECT_EQ(TimelineState::PI, 3.14159274f);
}

namespace {

class TimelineTween : public skeltest::SkeletalFixture {
protected:
    // One bone moving from x 0 to x 10 over the first half second and back.
    Armature* build(const std::string& easing, const std::string& extraTimeline = "", int loop = 0,
                    const std::string& secondFrame = "")
    {
        std::string frames = R"([{"duration": 12, "tweenEasing": )" + easing +
                             R"(, "transform": {"x": 0, "scX": 1, "scY": 1}},
                               {"duration": 12, "tweenEasing": )" +
                             easing + secondFrame + R"(, "transform": {"x": 10, "scX": 1, "scY": 1}}])";
        std::string text = skeltest::document(R"({"name": "a", "bone": [{"name": "b"}], "skin": [{}], "animation": [
            {"name": "c", "duration": 24, "loop": )" + std::to_string(loop) +
                                              R"(, "timeline": [{"name": "b")" + extraTimeline +
                                              R"(, "frame": )" + frames + "}]}]}");
        EXPECT_NE(load(text), nullptr);
        Armature* armature = factory.buildArmature("a");
        EXPECT_NE(armature, nullptr);
        armature->getAnimation()->gotoAndPlay("c", 0, -1, std::nullopt, 0, "", Animation::SAME_LAYER_AND_GROUP, true,
                                              false, false);
        return armature;
    }

    float xAt(Armature* armature, float seconds)
    {
        armature->advanceTime(seconds);
        return armature->getBone("b")->getGlobal().x;
    }
};

} // namespace

TEST_F(TimelineTween, PoseAtChosenTimes)
{
    const struct {
        const char* easing;
        const char* timeline;
        float times[3];
        float xs[3];
    } cases[] = {
        // Linear both ways: up to 10 at half a second, back down after.
        {"0", "", {0.25f, 0.25f, 0.25f}, {5, 10, 5}},
        // Both easings absent: frames snap.
        {"null", "", {0.25f, 0.25f, 0.25f}, {0, 0, 10}},
        // Sine ease-out.
        {"1", "", {0.25f, 0.25f, 0.25f}, {7.0710678f, 10, 2.9289322f}},
        // Half a loop ahead of the clip.
        {"0", R"(, "offset": 0.5)", {0.0f, 0.25f, 0.25f}, {10, 5, 0}},
    };
    for (const auto& c : cases) {
        Armature* armature = build(c.easing, c.timeline);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(xAt(armature, c.times[i]), c.xs[i], 1e-4) << c.easing << c.timeline << " step " << i;
        }
        // The data must outlive its armature: let the pooled armature go first.
        pf::AutoreleasePool::shared().drain();
        factory.removeSkeletonData("doc");
    }
}

TEST_F(TimelineTween, HiddenFrameIsNeitherTweenedNorBlended)
{
    Armature* armature = build("0", "", 0, R"(, "displayIndex": -1)");
    EXPECT_FLOAT_EQ(xAt(armature, 0.25f), 0);
    EXPECT_FLOAT_EQ(xAt(armature, 0.5f), 0);
    EXPECT_FLOAT_EQ(armature->getBone("b")->getTween().x, 0);
}

TEST_F(TimelineTween, FiniteClipHoldsItsLastFrame)
{
    // Reaching the last frame in the last loop stops the timeline on that pose.
    Armature* armature = build("0", "", 1);
    EXPECT_NEAR(xAt(armature, 0.4f), 8, 1e-4);
    EXPECT_NEAR(xAt(armature, 0.35f), 10, 1e-4);
    EXPECT_NEAR(xAt(armature, 0.5f), 10, 1e-4);
    EXPECT_TRUE(armature->getAnimation()->getIsComplete());
}

TEST_F(TimelineTween, SkewAcrossTheHalfTurnTakesTheShortWay)
{
    ASSERT_NE(load(skeltest::document(R"({"name": "a", "bone": [{"name": "b"}], "skin": [{}], "animation": [
        {"name": "c", "duration": 24, "timeline": [{"name": "b", "frame": [
            {"duration": 12, "transform": {"skX": -170, "skY": -170, "scX": 1, "scY": 1}},
            {"duration": 12, "transform": {"skX": 170, "skY": 170, "scX": 1, "scY": 1}}]}]}]})")),
              nullptr);
    Armature* armature = factory.buildArmature("a");
    armature->getAnimation()->gotoAndPlay("c", 0, -1, std::nullopt, 0, "", Animation::NONE, true, false, false);
    const float quarterTurnSteps[] = {0.25f, 0.5f, 0.75f};
    const float expectedDegrees[] = {180, 190, 180};
    float elapsed = 0;
    for (int i = 0; i < 3; ++i) {
        armature->advanceTime(quarterTurnSteps[i] - elapsed);
        elapsed = quarterTurnSteps[i];
        float degrees = armature->getBone("b")->getGlobal().skewX / 0.017453292f;
        EXPECT_NEAR(std::fmod(degrees + 720.0f, 360.0f), std::fmod(expectedDegrees[i], 360.0f), 0.01f) << i;
    }
}

TEST_F(TimelineTween, TimelinesOfOneClipKeepTheirOwnOffsetAndScale)
{
    // The same keys on three bones: one plain, one half a loop ahead, one at half speed.
    const std::string frames = R"([{"duration": 12, "tweenEasing": 0, "transform": {"x": 0, "scX": 1, "scY": 1}},
                                    {"duration": 12, "tweenEasing": 0, "transform": {"x": 10, "scX": 1, "scY": 1}}])";
    ASSERT_NE(load(skeltest::document(R"({"name": "a", "bone": [{"name": "p"}, {"name": "o"}, {"name": "s"}],
        "skin": [{}], "animation": [{"name": "c", "duration": 24, "timeline": [
            {"name": "p", "frame": )" + frames + R"(}, {"name": "o", "offset": 0.5, "frame": )" + frames +
                                      R"(}, {"name": "s", "scale": 2, "frame": )" + frames + "}]}]}")),
              nullptr);
    Armature* armature = factory.buildArmature("a");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->gotoAndPlay("c", 0, -1, std::nullopt, 0, "", Animation::NONE, true, false, false);
    const float expected[][3] = {{5, 5, 2.5f}, {10, 0, 5}, {5, 5, 7.5f}};
    for (const auto& xs : expected) {
        armature->advanceTime(0.25f);
        EXPECT_NEAR(armature->getBone("p")->getGlobal().x, xs[0], 1e-4);
        EXPECT_NEAR(armature->getBone("o")->getGlobal().x, xs[1], 1e-4);
        EXPECT_NEAR(armature->getBone("s")->getGlobal().x, xs[2], 1e-4);
    }
}

TEST(TimelineStatePool, ReturningTwiceKeepsOneEntryAndABorrowedStateGoesBack)
{
    TimelineState::clear();
    TimelineState* first = TimelineState::borrowObject();
    TimelineState* second = TimelineState::borrowObject();
    TimelineState::returnObject(first);
    TimelineState::returnObject(first);
    EXPECT_EQ(TimelineState::_pool.size(), 1u);
    EXPECT_EQ(TimelineState::borrowObject(), first);
    // Borrowed again, it may be returned again.
    TimelineState::returnObject(first);
    TimelineState::returnObject(second);
    EXPECT_EQ(TimelineState::_pool.size(), 2u);
    TimelineState::clear();
    EXPECT_TRUE(TimelineState::_pool.empty());
}
