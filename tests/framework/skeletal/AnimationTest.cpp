/*
 * Checks how the animation of an armature starts, replaces, layers and blends its clips, and how
 * it copes with keyframes and clips of no length. Starting a clip creates a state in a layer; the
 * fade-out mode picks which running states make way for it, and those fade and then leave.
 * Advancing the armature moves the states on and mixes their poses into the bone, upper layers
 * first. The first fixture shares one set of four clips, while the second builds a document for
 * each case.
 */
#include "support/SkeletalFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace skeletal;

namespace {

class AnimationControl : public skeltest::SkeletalFixture {
protected:
    void SetUp() override
    {
        // "run" has no fade-in of its own; "left" and "right" hold the bone at x -10 and x 10.
        ASSERT_NE(load(skeltest::document(R"({"name": "a", "bone": [{"name": "b"}], "skin": [{}], "animation": [
            {"name": "run", "duration": 24, "fadeInTime": -1, "timeline": [{"name": "b", "frame": [{"duration": 24}]}]},
            {"name": "walk", "duration": 24, "timeline": [{"name": "b", "frame": [{"duration": 24}]}]},
            {"name": "left", "duration": 24, "timeline": [{"name": "b", "frame": [{"duration": 24, "transform": {"x": -10, "scX": 1, "scY": 1}}]}]},
            {"name": "right", "duration": 24, "timeline": [{"name": "b", "frame": [{"duration": 24, "transform": {"x": 10, "scX": 1, "scY": 1}}]}]}]})")),
                  nullptr);
        armature = factory.buildArmature("a");
        ASSERT_NE(armature, nullptr);
        animation = armature->getAnimation();
    }

    // The defaults, no replacement and no fade, let states pile up at full weight, so a test sees
    // just the effect of the layer, group or mode it passes.
    AnimationState* start(const char* name, unsigned layer, const char* group,
                          const std::string& mode = Animation::NONE, float fade = 0.0f)
    {
        return animation->gotoAndPlay(name, fade, -1, std::nullopt, layer, group, mode, true, false, false);
    }

    Armature* armature = nullptr;
    Animation* animation = nullptr;
};

} // namespace

TEST_F(AnimationControl, ClipFadeInDefaultsAndDurationScale)
{
    AnimationState* walk = animation->gotoAndPlay("walk");
    AnimationState* run = animation->gotoAndPlay("run");
    armature->advanceTime(0.15f);
    // Neither the call nor the clip gives a fade-in time: 0.3 s, and "walk"
    // (faded in at once, its clip saying 0) fades out over the same time.
    EXPECT_NEAR(run->getFadeWeight(), 0.5, 1e-6);
    EXPECT_NEAR(walk->getFadeWeight(), 0.5, 1e-6);
    EXPECT_EQ(walk->getFadeState(), -1);

    // The third argument is the wanted length in seconds: a clip of 24 frames lasts one second, so
    // 2 s gives the scale 1 / 2 = 0.5. A negative length keeps the clip's own speed, and an
    // unknown clip name gives null.
    AnimationState* slow = animation->gotoAndPlay("walk", 0, 2.0f);
    EXPECT_DOUBLE_EQ(slow->getTimeScale(), 0.5);
    AnimationState* own = animation->gotoAndPlay("walk", 0, -1.0f);
    EXPECT_DOUBLE_EQ(own->getTimeScale(), 1.0);
    EXPECT_EQ(animation->gotoAndPlay("nothing"), nullptr);
}

TEST_F(AnimationControl, FadeOutModesChooseTheReplacedStates)
{
    // The flags stand for three running states: layer 0 in group "g", layer 0 without a group, and
    // layer 1 in group "g". The new clip goes to layer 0 in "g", so SAME_LAYER hits the first two
    // and SAME_GROUP the first and third. An unknown mode acts like SAME_LAYER_AND_GROUP.
    const struct {
        std::string mode;
        bool fades[3];
    } cases[] = {
        {Animation::NONE, {false, false, false}},
        {Animation::SAME_LAYER, {true, true, false}},
        {Animation::SAME_GROUP, {true, false, true}},
        {Animation::ALL, {true, true, true}},
        {Animation::SAME_LAYER_AND_GROUP, {true, false, false}},
        {"sameLayerAndGroupX", {true, false, false}},
    };
    for (const auto& c : cases) {
        // A new armature for each mode keeps the states of earlier cases out of the count. The
        // fixture's pointer has to move along, because start() plays on it.
        Armature* fresh = factory.buildArmature("a");
        animation = fresh->getAnimation();
        AnimationState* states[3] = {start("walk", 0, "g"), start("walk", 0, ""), start("walk", 1, "g")};
        start("run", 0, "g", c.mode);
        // A fade state of -1 marks a state that is fading out, here as soon as the new clip has
        // been started.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(states[i]->getFadeState() == -1, c.fades[i]) << c.mode << " " << i;
    }
}

TEST_F(AnimationControl, LayersComeAndGo)
{
    // An index beyond the end is cut to the next free one: 5 gives layer 0 in an empty list, then
    // layer 1. In the same way the clip started on layer 7 lands in layer 2, the top of three.
    EXPECT_EQ(animation->addLayer(5), 0u);
    EXPECT_EQ(animation->addLayer(5), 1u);
    EXPECT_EQ(animation->addLayer(0), 0u);
    AnimationState* top = start("walk", 7, "");
    EXPECT_EQ(top->getLayer(), 2u);
    ASSERT_EQ(animation->getLayers().size(), 3u);
    animation->removeState(top);
    // The topmost layer went with its only state; the empty one below stays.
    EXPECT_EQ(animation->getLayers().size(), 2u);
    // Asking for a layer that does not exist gives null instead of reading past the list.
    EXPECT_EQ(animation->getState("walk", 9), nullptr);
}

TEST_F(AnimationControl, PlayStartsResumesOrRestarts)
{
    // With nothing started yet, play() takes "run", the first clip of the list.
    animation->play();
    ASSERT_STREQ(animation->getMovementID(), "run");
    AnimationState* first = animation->getLastAnimationState();
    animation->stop();
    armature->advanceTime(0.1f);
    // After a stop, play() carries on with the same state. Called again while that state is
    // playing, it starts the clip anew: a second state takes over and the first one fades out.
    animation->play();
    EXPECT_EQ(animation->getLastAnimationState(), first);
    animation->play();
    EXPECT_NE(animation->getLastAnimationState(), first);
    EXPECT_EQ(first->getFadeState(), -1);
    EXPECT_STREQ(animation->getMovementID(), "run");
}

TEST_F(AnimationControl, TopLayerHidesOrSharesTheBone)
{
    // At full weight the upper layer leaves nothing for the lower one, so x is 10. At weight 0.5
    // the lower layer fills the rest: 0.5 * 10 + 0.5 * -10 = 0.
    start("left", 0, "");
    AnimationState* right = start("right", 1, "");
    armature->advanceTime(0);
    EXPECT_FLOAT_EQ(armature->getBone("b")->getGlobal().x, 10);
    right->setWeight(0.5f);
    armature->advanceTime(0);
    EXPECT_FLOAT_EQ(armature->getBone("b")->getGlobal().x, 0);
}

TEST_F(AnimationControl, MixingLimitsAStateToPartOfTheSkeleton)
{
    AnimationState* state = start("walk", 0, "");
    // Without any entry the result is -1 and the state moves the whole skeleton. Once "b" is
    // listed, a bone that is not listed gives 0. Removing the last entry goes back to -1, and the
    // bone has its timeline again.
    EXPECT_EQ(state->getMixingTransform("b"), -1);
    state->addMixingTransform("b", 1, false);
    EXPECT_EQ(state->getMixingTransform("b"), 1);
    EXPECT_EQ(state->getMixingTransform("other"), 0);
    state->removeMixingTransform("b", false);
    EXPECT_EQ(state->getMixingTransform("b"), -1);
    EXPECT_NE(state->getTimelineState("b"), nullptr);
}

namespace {

class SkeletalEdgeFrames : public skeltest::SkeletalFixture {
protected:
    // The name serves for the armature and for its document alike, so one test can load several
    // side by side. Null means the document did not load.
    Armature* build(const std::string& animations, const std::string& name = "a")
    {
        const std::string armature =
            R"({"name": ")" + name + R"(", "bone": [{"name": "b"}], "skin": [{}], "animation": [)" + animations + "]}";
        if (!load(skeltest::document(armature), name.c_str())) return nullptr;
        return factory.buildArmature(name.c_str());
    }

    // Dividing by a frame length of 0 would show up here as a NaN or an infinity.
    static bool finite(const SkelTransform& t)
    {
        return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.skewX) && std::isfinite(t.skewY) &&
               std::isfinite(t.scaleX) && std::isfinite(t.scaleY);
    }
};

} // namespace

TEST_F(SkeletalEdgeFrames, AFrameOfNoLengthShowsItsEndValue)
{
    // A clip of no length keeps the playhead on its first keyframe, which
    // tweens towards x 10 but lasts 0 frames itself ("duration" 0, none at
    // all, or a negative one).
    struct Case {
        const char* name;
        const char* armature;
        // The two duration texts bring their own trailing comma, so an empty one drops the key and
        // the JSON stays valid.
        const char* clipDuration;
        const char* firstDuration;
        float x;
    };
    // The negative one pushes the second keyframe under the playhead, which
    // tweens back towards the first: its end value is x 0.
    const Case cases[] = {
        {"duration 0", "zero", R"("duration": 0,)", R"("duration": 0,)", 10.0f},
        {"no duration", "none", "", "", 10.0f},
        {"negative duration", "negative", R"("duration": 0,)", R"("duration": -3,)", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Armature* armature = build(std::string(R"({"name": "c", )") + c.clipDuration +
                                       R"( "timeline": [{"name": "b", "frame": [{)" + c.firstDuration +
                                       R"( "tweenEasing": 0, "transform": {"x": 0, "scX": 1, "scY": 1}},
                                       {"duration": 6, "tweenEasing": 0, "transform": {"x": 10, "scX": 1, "scY": 1}}]}]})",
                                   c.armature);
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->gotoAndPlay("c", 0.0f);
        // Five steps of half a frame at 24 frames a second: the value must hold over repeated
        // advances, not just on the first.
        for (int step = 0; step < 5; ++step) {
            armature->advanceTime(1.0f / 48.0f);
            Bone* bone = armature->getBones().front();
            ASSERT_TRUE(finite(bone->getTween())) << "step " << step;
            ASSERT_TRUE(finite(bone->getGlobal())) << "step " << step;
            EXPECT_FLOAT_EQ(bone->getTween().x, c.x) << "step " << step;
        }
    }
}

TEST_F(SkeletalEdgeFrames, AClipThatRestartsItselfFromAFrameEndsEachStep)
{
    // The second frame's action starts clip "c" again on arrival; the new
    // state plays from the next step, so every step returns.
    Armature* armature = build(R"({"name": "c", "duration": 24, "frame": [{}, {"duration": 12, "action": "c"}],
        "timeline": [{"name": "b", "frame": [{"duration": 24}]}]})");
    ASSERT_NE(armature, nullptr);
    Animation* animation = armature->getAnimation();
    animation->gotoAndPlay("c", 0.0f);
    // Steps of two frames. The first keyframe has no length, so the second one and its action are
    // met right at the start of the clip, and the restart can happen again and again. If replaced
    // states stayed, 40 steps would push the layer far beyond the limit checked below.
    for (int step = 0; step < 40; ++step)
        armature->advanceTime(1.0f / 12.0f);
    EXPECT_STREQ(animation->getMovementID(), "c");
    ASSERT_FALSE(animation->getLayers().empty());
    // Replaced states fade out and go: the layer does not grow without end.
    EXPECT_LE(animation->getLayers().front().size(), 8u);
}
