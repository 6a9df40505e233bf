/*
 * Plays short clips on an armature with a single bone and checks how an animation state counts
 * loops, fades, pauses, dispatches its events and leaves its layer. A test builds the armature,
 * attaches the recorder, starts a clip and then advances time in fixed steps, so an event can be
 * tied to the step that brought it. Listeners have to be in place before the clip starts, because
 * the first events belong to that call. The last test covers the pool from which states are
 * borrowed.
 */
#include "support/EventRecorder.h"
#include "support/SkeletalFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/events/AnimationEvent.h"
#include "skeletal/events/FrameEvent.h"

#include "pf/base/AutoreleasePool.h"

#include <gtest/gtest.h>

using namespace skeletal;

namespace {

// Built on use: the type constants live in another translation unit.
std::vector<std::string> allTypes()
{
    return {
    AnimationEvent::FADE_IN,          AnimationEvent::FADE_OUT,          AnimationEvent::START,
    AnimationEvent::COMPLETE,         AnimationEvent::LOOP_COMPLETE,     AnimationEvent::FADE_IN_COMPLETE,
    AnimationEvent::FADE_OUT_COMPLETE, FrameEvent::BONE_FRAME_EVENT,      FrameEvent::ANIMATION_FRAME_EVENT,
    };
}

class AnimationStates : public skeltest::SkeletalFixture {
protected:
    // Clip "c" of one second (or one frame) on a single bone.
    Armature* build(int loop, int durationFrames = 24)
    {
        // The bone's one keyframe carries the event "hit", so frame events mix with those of the
        // state. Clip "d" has no event and serves as the clip to fade over to.
        std::string text = skeltest::document(R"({"name": "a", "bone": [{"name": "b"}], "skin": [{}], "animation": [
            {"name": "c", "duration": )" + std::to_string(durationFrames) +
                                              R"(, "loop": )" + std::to_string(loop) + R"(,
             "timeline": [{"name": "b", "frame": [{"duration": 24, "event": "hit"}]}]},
            {"name": "d", "duration": 24, "timeline": [{"name": "b", "frame": [{"duration": 24}]}]}]}]})");
        EXPECT_NE(load(text), nullptr);
        Armature* armature = factory.buildArmature("a");
        // Done before any clip is started, so the recorder also gets FADE_IN.
        recorder.listen(armature, allTypes());
        return armature;
    }

    // Steps of a quarter second; returns the events dispatched at each step.
    std::vector<std::string> run(Armature* armature, int steps)
    {
        std::vector<std::string> timeline;
        // Step 0 advances by nothing and collects what the start itself brings. Step i then lies i
        // quarter seconds in, so "4:" marks the end of the first second. The loop makes steps + 1
        // advances in all.
        for (int i = 0; i <= steps; ++i) {
            recorder.names.clear();
            armature->advanceTime(i == 0 ? 0.0f : 0.25f);
            for (const std::string& name : recorder.names) timeline.push_back(std::to_string(i) + ":" + name);
        }
        return timeline;
    }

    skeltest::EventRecorder recorder;
};

} // namespace

TEST_F(AnimationStates, LoopCountsAndCompletion)
{
    // With four steps to a loop, three loops end at steps 4, 8 and 12, and the last end is
    // COMPLETE instead of LOOP_COMPLETE. Loop 0 never completes. For -1 the fade-out begins with
    // the completion at step 4, is announced at step 5 and ends one second after it began, at step
    // 8.
    const struct {
        int loop;
        int steps;
        std::vector<std::string> events;
    } cases[] = {
        {1, 8, {"4:COMPLETE"}},
        {3, 13, {"4:LOOP_COMPLETE", "8:LOOP_COMPLETE", "12:COMPLETE"}},
        {0, 12, {"4:LOOP_COMPLETE", "8:LOOP_COMPLETE", "12:LOOP_COMPLETE"}},
        // A negative loop fades out by itself over one second, the fade-in being non-zero.
        {-1, 9, {"4:COMPLETE", "5:FADE_OUT", "8:FADE_OUT_COMPLETE"}},
        {-2, 9, {"4:LOOP_COMPLETE", "8:COMPLETE", "9:FADE_OUT"}},
    };
    for (const auto& c : cases) {
        Armature* armature = build(c.loop);
        // The empty loop argument leaves the count to the clip, where build has written it.
        armature->getAnimation()->gotoAndPlay("c", 0.25f, -1, std::nullopt, 0, "", Animation::NONE, false, false,
                                              false);
        std::vector<std::string> events;
        for (const std::string& e : run(armature, c.steps)) {
            // Keeps completions and fade-outs; the starting events are the same in all cases, and
            // their order has a test of its own.
            if (e.find("FRAME_EVENT") == std::string::npos && e.find(":FADE_IN") == std::string::npos &&
                e.find("START") == std::string::npos) {
                events.push_back(e);
            }
        }
        EXPECT_EQ(events, c.events) << "loop " << c.loop;
        // Registrations match by type across armatures: drop this one's before the next case.
        armature->removeAllEventListeners();
        // The data must outlive its armature: let the pooled armature go first.
        pf::AutoreleasePool::shared().drain();
        factory.removeSkeletonData("doc");
    }
}

TEST_F(AnimationStates, SelfFadingStateIsRemovedAfterItsFadeOut)
{
    Armature* armature = build(-1);
    armature->getAnimation()->gotoAndPlay("c", 0, -1, std::nullopt, 0, "", Animation::NONE, false, false, false);
    run(armature, 4);
    ASSERT_EQ(armature->getAnimation()->getLayers().size(), 1u);
    // The pointer is good while the state sits in its layer; after the next run the state is gone
    // and must not be touched.
    AnimationState* state = armature->getAnimation()->getLayers()[0][0];
    EXPECT_TRUE(state->getIsComplete());
    EXPECT_EQ(state->getFadeState(), -1);
    run(armature, 4);
    // The layer goes with its last state. The animation still names "c" as its clip and counts as
    // complete, but no longer has a last state.
    EXPECT_TRUE(armature->getAnimation()->getLayers().empty());
    EXPECT_TRUE(armature->getAnimation()->getIsComplete());
    EXPECT_STREQ(armature->getAnimation()->getMovementID(), "c");
    EXPECT_EQ(armature->getAnimation()->getLastAnimationState(), nullptr);
}

TEST_F(AnimationStates, OrderOfEventsInOneAdvance)
{
    // A one-frame clip starts at its end: it starts and completes in its first advance.
    Armature* armature = build(1, 1);
    armature->getAnimation()->gotoAndPlay("c", 0, -1, std::nullopt, 0, "", Animation::NONE, true, false, false);
    armature->advanceTime(0);
    // All five come from one advance: with a fade time of 0 the fade-in is finished at once, yet
    // it is reported after the clip's completion and the bone's frame event.
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"FADE_IN", "START", "COMPLETE", "BONE_FRAME_EVENT",
                                                        "FADE_IN_COMPLETE"}));
}

TEST_F(AnimationStates, PauseUntilFadedInHoldsTheFirstFrame)
{
    Armature* armature = build(0);
    AnimationState* state = armature->getAnimation()->gotoAndPlay("c", 0.5f);
    // Half of the 0.5 s fade gives weight 0.5. The loop count of -1 shows that the clip itself has
    // not begun to play.
    armature->advanceTime(0.25f);
    EXPECT_DOUBLE_EQ(state->getFadeWeight(), 0.5);
    EXPECT_EQ(state->getLoopCount(), -1);
    armature->advanceTime(0.25f);
    EXPECT_DOUBLE_EQ(state->getFadeWeight(), 1.0);
    // Time restarts from the end of the fade-in.
    EXPECT_NEAR(state->getCurrentTime(), 0.0, 1e-9);
    armature->advanceTime(0.25f);
    EXPECT_NEAR(state->getCurrentTime(), 0.25, 1e-9);
    EXPECT_EQ(state->getLoopCount(), 0);
}

TEST_F(AnimationStates, FadeOutScalesFromTheWeightItStartedAt)
{
    Armature* armature = build(0);
    Animation* animation = armature->getAnimation();
    AnimationState* first = animation->gotoAndPlay("c", 1.0f, -1, std::nullopt, 0, "", Animation::NONE, true, false,
                                                   false);
    armature->advanceTime(0.4f);
    EXPECT_NEAR(first->getFadeWeight(), 0.4, 1e-6);

    // The fade-out keeps the weight reached so far, 0.4, as its starting value. After half of its
    // one second the weight is 0.4 * (1 - 0.5) = 0.2, not 0.5. Had the 10 s request below been
    // taken, it would still be 0.38.
    animation->gotoAndPlay("d", 1.0f, -1, std::nullopt, 0, "", Animation::SAME_LAYER, true, false, false);
    EXPECT_NEAR(*first->getFadeOutWeight(), 0.4f, 1e-6);
    // A second fade-out request changes nothing.
    first->fadeOut(10.0, true);
    armature->advanceTime(0.5f);
    EXPECT_NEAR(first->getFadeWeight(), 0.2, 1e-6);
    EXPECT_EQ(animation->getLayers()[0].size(), 2u);
    // Completes the fade-out: the old state is removed and "d" stays alone in the layer.
    armature->advanceTime(0.5f);
    ASSERT_EQ(animation->getLayers()[0].size(), 1u);
    EXPECT_EQ(animation->getLayers()[0][0]->getName(), "d");
}

TEST_F(AnimationStates, ListenerAddedLaterMissesEarlierEvents)
{
    Armature* armature = build(1);
    armature->removeAllEventListeners();
    skeltest::EventRecorder late;
    armature->getAnimation()->gotoAndPlay("c", 0, -1, std::nullopt, 0, "", Animation::NONE, true, false, false);
    // Comes after gotoAndPlay but before the first advance, and still misses FADE_IN: that event
    // needs a listener at the moment the clip is started.
    late.listen(armature, {AnimationEvent::FADE_IN, AnimationEvent::COMPLETE});
    armature->advanceTime(0);
    EXPECT_TRUE(late.names.empty());
    armature->advanceTime(1.0f);
    EXPECT_EQ(late.names, std::vector<std::string>{"COMPLETE"});
}

TEST(AnimationStatePool, BorrowReturnAndClear)
{
    // The pool is shared by the whole process, so states left by other tests have to go before its
    // size means anything.
    AnimationState::clear();
    AnimationState* state = AnimationState::borrowObject();
    AnimationState::returnObject(state);
    // Returning a state twice must not store it twice, or two later borrowers would share one
    // object.
    AnimationState::returnObject(state);
    EXPECT_EQ(AnimationState::_pool.size(), 1u);
    EXPECT_EQ(AnimationState::borrowObject(), state);
    AnimationState::returnObject(state);
    AnimationState::clear();
    EXPECT_TRUE(AnimationState::_pool.empty());
}
