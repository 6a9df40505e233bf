#include "support/EventRecorder.h"
#include "support/SkeletalFixture.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/Slot.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/animation/WorldClock.h"
#include "skeletal/events/AnimationEvent.h"
#include "skeletal/events/ArmatureEvent.h"
#include "skeletal/events/FrameEvent.h"

#include "skeletal/objects/ArmatureData.h"
#include "skeletal/objects/SkeletonData.h"

#include "pf/base/AutoreleasePool.h"
#include "pf/nodes/Sprite.h"
#include "pf/scene/Node.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace skeletal;

namespace {

class SampleArmature : public skeltest::SkeletalFixture {
protected:
    void SetUp() override
    {
        loadSample();
        armature = factory.buildArmature("sample");
        ASSERT_NE(armature, nullptr);
    }
    void play(const char* clip)
    {
        armature->getAnimation()->gotoAndPlay(clip, 0, -1, std::nullopt, 0, "", Animation::SAME_LAYER_AND_GROUP, true,
                                              false, false);
    }

    Armature* armature = nullptr;
    skeltest::EventRecorder recorder;
};

} // namespace

TEST_F(SampleArmature, EventsOfOneAdvanceInOrder)
{
    recorder.listen(armature, {AnimationEvent::START, AnimationEvent::LOOP_COMPLETE, AnimationEvent::FADE_IN_COMPLETE,
                               FrameEvent::BONE_FRAME_EVENT, FrameEvent::ANIMATION_FRAME_EVENT,
                               ArmatureEvent::Z_ORDER_UPDATED});
    play("walk");
    armature->advanceTime(0);
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"START", "ANIMATION_FRAME_EVENT", "FADE_IN_COMPLETE"}));

    // Past the half: the foot's "step" frame raises its z (a re-sort) and the clip's "end" frame.
    recorder.names.clear();
    armature->advanceTime(0.75f);
    EXPECT_EQ(recorder.names,
              (std::vector<std::string>{"Z_ORDER_UPDATED", "BONE_FRAME_EVENT", "ANIMATION_FRAME_EVENT"}));
    EXPECT_FLOAT_EQ(armature->getSlot("shoe")->getZOrder(), 3);

    // Into the second loop: the re-sort is dispatched at once, the queued events after it.
    recorder.names.clear();
    armature->advanceTime(0.3f);
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"Z_ORDER_UPDATED", "LOOP_COMPLETE", "ANIMATION_FRAME_EVENT"}));
    for (EventDispatcher* dispatcher : recorder.dispatchers) EXPECT_EQ(dispatcher, armature);
}

TEST_F(SampleArmature, ZOrderChangeReordersTheDisplayNode)
{
    recorder.listen(armature, {ArmatureEvent::Z_ORDER_UPDATED});
    Slot* body = armature->getSlot("body");
    body->setZOrder(5);
    armature->advanceTime(0);
    EXPECT_EQ(recorder.names.size(), 1u);
    EXPECT_EQ(armature->getDisplay()->getChildren().back(), body->getDisplay());
    armature->advanceTime(0);
    EXPECT_EQ(recorder.names.size(), 1u);
}

TEST_F(SampleArmature, JumpHidesTheBodyAndShowsTheGear)
{
    play("jump");
    armature->advanceTime(0);
    Slot* body = armature->getSlot("body");
    Slot* shoe = armature->getSlot("shoe");
    EXPECT_TRUE(body->isDisplayOnStage());
    Armature* gear = shoe->getChildArmature();
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->getDisplay()->getParent(), armature->getDisplay());

    armature->advanceTime(0.3f);
    EXPECT_FALSE(body->isDisplayOnStage());
    EXPECT_EQ(body->getDisplay()->getParent(), nullptr);

    // Starting "walk" also starts the nested armature's clip of that name and shows the body again.
    play("walk");
    armature->advanceTime(0.1f);
    EXPECT_STREQ(gear->getAnimation()->getMovementID(), "walk");
    EXPECT_TRUE(body->isDisplayOnStage());
}

TEST_F(SampleArmature, ANestedArmatureChosenWhileItsSlotWasOutGetsTheClipOnceBack)
{
    // A clip start looks for child armatures only while some slot shows one:
    // a slot that chose its child armature outside the armature counts once
    // it is back.
    Slot* shoe = armature->getSlot("shoe");
    Bone* foot = armature->getBone("foot");
    ASSERT_EQ(shoe->getChildArmature(), nullptr);
    shoe->retain();
    foot->removeChild(shoe);
    shoe->changeDisplay(1);
    Armature* gear = shoe->getChildArmature();
    ASSERT_NE(gear, nullptr);
    foot->addChild(shoe);
    shoe->release();
    gear->getAnimation()->stop();
    gear->getAnimation()->forgetLastAnimationState();
    ASSERT_EQ(gear->getAnimation()->getMovementID(), nullptr);

    play("walk");
    ASSERT_NE(gear->getAnimation()->getMovementID(), nullptr);
    EXPECT_STREQ(gear->getAnimation()->getMovementID(), "walk");
}

TEST_F(SampleArmature, HipColourAndPoseFollowTheClip)
{
    play("walk");
    armature->advanceTime(0.25f);
    Bone* hip = armature->getBone("hip");
    EXPECT_FLOAT_EQ(hip->getGlobal().x, 105);
    EXPECT_FLOAT_EQ(hip->getGlobal().y, 50);
    // Red tweens from 50% towards neutral: 75% at a quarter.
    auto* body = dynamic_cast<pf::Sprite*>(armature->getSlot("body")->getDisplay());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getColor().r, 191);
    EXPECT_EQ(body->getColor().g, 255);
}

TEST_F(SampleArmature, ArmatureWithoutBonesNeverAdvancesItsStates)
{
    auto* bare = new Armature(pf::Node::create());
    bare->getAnimation()->setAnimationDataList(
        &factory.getSkeletonData("sample")->getArmatureData("sample")->getAnimationDataList());
    AnimationState* state = bare->getAnimation()->gotoAndPlay("walk", 0);
    ASSERT_NE(state, nullptr);
    bare->advanceTime(0.5f);
    EXPECT_DOUBLE_EQ(state->getCurrentTime(), 0);
    bare->release();
}

TEST_F(SampleArmature, ClockAdvancesRegisteredArmatures)
{
    WorldClock& clock = WorldClock::clock();
    clock.add(armature);
    play("walk");
    clock.advanceTime(0.25f);
    EXPECT_FLOAT_EQ(armature->getBone("hip")->getGlobal().x, 105);
    clock.remove(armature);
}

TEST_F(SampleArmature, SlotsPosedWithTheirBonesFollowTheTreeAsItChanges)
{
    // Whatever an advance did, a slot's matrix is what a fresh update from its
    // parent gives.
    auto expectFresh = [](Slot* slot) {
        const pf::AffineTransform before = slot->getGlobalTransformMatrix();
        slot->getOffset();
        slot->update();
        const pf::AffineTransform& after = slot->getGlobalTransformMatrix();
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << slot->getName();
    };
    play("walk");
    for (int i = 0; i < 3; ++i) armature->advanceTime(0.1f);
    Slot* body = armature->getSlot("body");
    Slot* shoe = armature->getSlot("shoe");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(shoe, nullptr);
    expectFresh(body);
    expectFresh(shoe);

    // Moved from the root to the foot: posed from the foot.
    armature->getBone("foot")->addChild(body);
    armature->advanceTime(0.1f);
    EXPECT_EQ(body->getParent(), armature->getBone("foot"));
    expectFresh(body);
    expectFresh(shoe);

    // Taken out and gone: no longer reached (the sanitizer sees a stale one).
    armature->retain();
    armature->removeSlot(shoe);
    pf::AutoreleasePool::shared().drain();
    armature->advanceTime(0.1f);
    ASSERT_EQ(armature->getSlots().size(), 1u);
    expectFresh(body);

    // Back under the root.
    armature->getBone("hip")->addChild(body);
    armature->advanceTime(0.1f);
    expectFresh(body);
    armature->release();
}
