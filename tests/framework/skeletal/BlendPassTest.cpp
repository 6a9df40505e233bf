/*
 * Checks how animation layers blend into the bones' tweens, and how a bone's pose becomes its
 * matrix. The fixture loads one armature with four clips; a test starts clips on numbered layers
 * without a fade, steps the armature with advanceTime, which applies them, and reads the result
 * from the tweens. The last test does without the fixture and calls update on a bare bone.
 */
#include "support/SkeletalFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/animation/TimelineState.h"

#include "pf/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace skeletal;

namespace {

// Three root bones "r", "m" and "l" (frames are skeleton-space, so roots keep
// the numbers as written). "left" and "right" hold
// every bone at x -10 / 10; "partial" animates only "m". "eased" moves every
// bone from 0 to 10 over half a second, each with its own easing, so the
// bones share frame times but not curves.
class BlendPass : public skeltest::SkeletalFixture {
protected:
    void SetUp() override
    {
        auto hold = [](const char* bone, int x) {
            return std::string(R"({"name": ")") + bone + R"(", "frame": [{"duration": 24, "transform": {"x": )" +
                   std::to_string(x) + R"(, "scX": 1, "scY": 1}}]})";
        };
        // The easing comes as text because it is pasted unquoted into the JSON, where it has to
        // read as a number.
        auto ease = [](const char* bone, const char* easing) {
            return std::string(R"({"name": ")") + bone + R"(", "frame": [{"duration": 12, "tweenEasing": )" +
                   easing + R"(, "transform": {"x": 0, "scX": 1, "scY": 1}}, {"duration": 12, "tweenEasing": )" +
                   easing + R"(, "transform": {"x": 10, "scX": 1, "scY": 1}}]})";
        };
        std::string left = hold("r", -10) + "," + hold("m", -10) + "," + hold("l", -10);
        std::string right = hold("r", 10) + "," + hold("m", 10) + "," + hold("l", 10);
        std::string eased = ease("r", "1") + "," + ease("m", "-1") + "," + ease("l", "2");
        ASSERT_NE(load(skeltest::document(R"({"name": "a", "bone": [{"name": "r"}, {"name": "m"}, {"name": "l"}], "skin": [{}], "animation": [
            {"name": "left", "duration": 24, "timeline": [)" + left + R"(]},
            {"name": "right", "duration": 24, "timeline": [)" + right + R"(]},
            {"name": "partial", "duration": 24, "timeline": [)" + hold("m", 10) + R"(]},
            {"name": "eased", "duration": 24, "timeline": [)" + eased + R"(]}]})")),
                  nullptr);
        armature = factory.buildArmature("a");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use both
        // pointers without checking them.
        ASSERT_NE(armature, nullptr);
        animation = armature->getAnimation();
    }

    // Animation::NONE as the fade-out mode lets clips already running on other layers play on,
    // which the blending tests depend on. With a fade time of zero the clip counts in full from
    // the first step.
    AnimationState* start(const char* name, unsigned layer)
    {
        return animation->gotoAndPlay(name, 0, -1, std::nullopt, layer, "", Animation::NONE, true, false, false);
    }

    float tweenX(const char* bone) { return armature->getBone(bone)->getTween().x; }

    Armature* armature = nullptr;
    Animation* animation = nullptr;
};

} // namespace

TEST_F(BlendPass, EveryBoneGetsTheLayeredBlend)
{
    // The top layer takes its weight's share and the bottom layer the rest: at 0.25 that is 10 *
    // 0.25 - 10 * 0.75 = -5, and at 0.5 the two cancel to 0.
    const struct {
        const char* top;
        float topWeight;
        float x[3]; // r, m, l
    } cases[] = {
        {"right", 1.0f, {10, 10, 10}},
        {"right", 0.5f, {0, 0, 0}},
        {"right", 0.25f, {-5, -5, -5}},
        // The top layer animates one bone; the others keep the bottom layer alone.
        {"partial", 1.0f, {-10, 10, -10}},
        {"partial", 0.5f, {-10, 0, -10}},
    };
    for (const auto& c : cases) {
        // Each row needs a fresh armature, or the layers of earlier rows would still be playing.
        // The members are reassigned because start and tweenX read them.
        armature = factory.buildArmature("a");
        animation = armature->getAnimation();
        start("left", 0);
        start(c.top, 1)->setWeight(c.topWeight);
        armature->advanceTime(0.1f);
        const char* bones[] = {"r", "m", "l"};
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(tweenX(bones[i]), c.x[i]) << c.top << " " << c.topWeight << " " << bones[i];
    }
}

TEST_F(BlendPass, ALayerEndingMidStepLeavesTheOthersBlended)
{
    start("left", 0);
    AnimationState* top = start("right", 1);
    armature->advanceTime(0.1f);
    EXPECT_FLOAT_EQ(tweenX("l"), 10);
    // A zero-time fade-out ends in the next step; every bone then shows the bottom layer.
    top->fadeOut(0, false);
    armature->advanceTime(0.1f);
    ASSERT_EQ(animation->getLayers().size(), 1u);
    for (const char* bone : {"r", "m", "l"}) EXPECT_FLOAT_EQ(tweenX(bone), -10) << bone;
}

TEST_F(BlendPass, BonesSharingFrameTimesKeepTheirOwnEasing)
{
    start("eased", 0);
    armature->advanceTime(0.25f);
    const struct {
        const char* bone;
        float easing;
    } cases[] = {{"r", 1.0f}, {"m", -1.0f}, {"l", 2.0f}};
    for (const auto& c : cases) {
        // A quarter second is halfway through the half-second move, so each bone stands at 10
        // times its own easing's value for 0.5.
        auto expected = static_cast<float>(10.0 * TimelineState::getEaseValue(0.5, c.easing));
        EXPECT_FLOAT_EQ(tweenX(c.bone), expected) << c.bone;
    }
    // The expected values come from the easing function itself, so this makes sure that two
    // easings really give different positions.
    EXPECT_NE(tweenX("r"), tweenX("m"));
}

TEST_F(BlendPass, NarrowingTheMixMidPlayStopsTheDroppedTimelines)
{
    AnimationState* state = start("right", 0);
    armature->advanceTime(0.1f);
    EXPECT_FLOAT_EQ(tweenX("r"), 10);
    // With the mix narrowed to "m", the next step drops the timeline of "r", whose tween goes back
    // to 0 instead of staying at the 10 it last held.
    state->addMixingTransform("m", 2, false);
    armature->advanceTime(0.1f);
    EXPECT_EQ(state->getTimelineState("r"), nullptr);
    EXPECT_FLOAT_EQ(tweenX("r"), 0);
    EXPECT_FLOAT_EQ(tweenX("m"), 10);
    state->removeMixingTransform();
    armature->advanceTime(0.1f);
    for (const char* bone : {"r", "m", "l"}) EXPECT_FLOAT_EQ(tweenX(bone), 10) << bone;
}

TEST(PoseMatrix, SkewsGiveTheColumns)
{
    const struct {
        float skewX, skewY;
    } cases[] = {{0.0f, 0.0f}, {0.3f, 0.3f}, {0.3f, -0.7f}, {2.5f, 0.0f}, {-1.2f, 1.2f}};
    for (const auto& c : cases) {
        auto* armature = new Armature(pf::Node::create());
        auto* bone = new Bone();
        armature->addBone(bone);
        SkelTransform pose;
        pose.skewX = c.skewX;
        pose.skewY = c.skewY;
        // Unequal scales make swapped columns show. For skewX 0.3 and skewY -0.7 the x column is
        // about (1.530, -1.288) and the y column about (-0.887, 2.866).
        pose.scaleX = 2;
        pose.scaleY = 3;
        bone->setOrigin(pose);
        bone->update();
        const pf::AffineTransform& m = bone->getGlobalTransformMatrix();
        // The x and y columns follow their own skews.
        EXPECT_FLOAT_EQ(m.a, 2 * std::cos(c.skewY)) << c.skewX << " " << c.skewY;
        EXPECT_FLOAT_EQ(m.b, 2 * std::sin(c.skewY)) << c.skewX << " " << c.skewY;
        EXPECT_FLOAT_EQ(m.c, -3 * std::sin(c.skewX)) << c.skewX << " " << c.skewY;
        EXPECT_FLOAT_EQ(m.d, 3 * std::cos(c.skewX)) << c.skewX << " " << c.skewY;
        bone->release();
        armature->release();
    }
}
