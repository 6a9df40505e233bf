/*
 * Exercises the bones and slots under an armature: inherited transforms, display switching,
 * visibility, draw order and the reuse of unchanged poses. The fixture hangs a child bone and a
 * slot from one parent bone, and a fake bridge records what the slot hands to its display. A test
 * changes an input, calls advanceTime(0) or update to bring the poses up to date without time
 * passing, then reads the poses or the bridge. The tree keeps the bones and the slot alive, so the
 * fixture's pointers to them are borrowed.
 */
#include "support/FakeDisplayBridge.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/Slot.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/objects/TransformFrame.h"

#include "pf/scene/Node.h"

#include <gtest/gtest.h>

#include <functional>

using namespace skeletal;
using skeltest::FakeDisplayBridge;

namespace {

class BonesAndSlots : public testing::Test {
protected:
    void SetUp() override
    {
        armature = new Armature(pf::Node::create());
        parent = addBone("parent", nullptr);
        child = addBone("child", "parent");
        bridge = new FakeDisplayBridge();
        slot = new Slot(bridge);
        slot->setName("slot");
        displays = {pf::Node::create(), pf::Node::create()};
        slot->setDisplayList(displays);
        slot->changeDisplay(0);
        parent->addChild(slot);
        slot->release();
    }
    void TearDown() override
    {
        armature->release();
        // The test holds its own reference to the bridge up to here, so what it recorded can be
        // read at any point in a test.
        bridge->release();
        AnimationState::clear();
    }

    Bone* addBone(const char* name, const char* parentName)
    {
        auto* bone = new Bone();
        bone->setName(name);
        armature->addBone(bone, parentName);
        // The armature's own reference keeps the bone alive past this release, which is why the
        // pointer can still be returned.
        bone->release();
        return bone;
    }

    Armature* armature = nullptr;
    Bone* parent = nullptr;
    Bone* child = nullptr;
    FakeDisplayBridge* bridge = nullptr;
    Slot* slot = nullptr;
    std::vector<pf::Ref*> displays;
};

} // namespace

TEST_F(BonesAndSlots, ScaleIsInheritedByScaleMode)
{
    SkelTransform scaled;
    scaled.scaleX = scaled.scaleY = 2;
    parent->setOrigin(scaled);
    armature->advanceTime(0);
    EXPECT_FLOAT_EQ(slot->getGlobal().scaleX, 2);
    EXPECT_FLOAT_EQ(child->getGlobal().scaleX, 1);
    // Under the default mode the slot took the parent's scale and the child bone did not. Mode 2
    // passes it to the bone as well, and mode 0 keeps it even from the slot.
    parent->setScaleMode(2);
    armature->advanceTime(0);
    EXPECT_FLOAT_EQ(child->getGlobal().scaleX, 2);
    parent->setScaleMode(0);
    armature->advanceTime(0);
    EXPECT_FLOAT_EQ(slot->getGlobal().scaleX, 1);
}

TEST_F(BonesAndSlots, FixedRotationKeepsOwnSkew)
{
    SkelTransform turned;
    turned.skewX = turned.skewY = 0.5f;
    parent->setOrigin(turned);
    armature->advanceTime(0);
    EXPECT_FLOAT_EQ(child->getGlobal().skewX, 0.5f);
    child->setFixedRotation(true);
    armature->advanceTime(0);
    EXPECT_FLOAT_EQ(child->getGlobal().skewX, 0.0f);
}

TEST_F(BonesAndSlots, TweenPivotMovesTheSlotMatrix)
{
    parent->getTweenPivot() = Point(5, 10);
    // The parent is updated first because the slot's matrix is built from the parent's results.
    // The pivot (5, 10) arrives as (5, -10), as y is negated in the matrix.
    parent->update();
    slot->update();
    EXPECT_FLOAT_EQ(bridge->matrix.tx, 5);
    EXPECT_FLOAT_EQ(bridge->matrix.ty, -10);
}

TEST_F(BonesAndSlots, DisplaySwitching)
{
    EXPECT_EQ(slot->getDisplay(), displays[0]);
    EXPECT_EQ(bridge->display, displays[0]);
    EXPECT_TRUE(slot->isDisplayOnStage());

    int removes = bridge->removes;
    slot->changeDisplay(-1);
    EXPECT_EQ(bridge->removes, removes + 1);
    EXPECT_FALSE(slot->isDisplayOnStage());

    // Cleared so that the check below shows that putting a display back on stage marks the order
    // as changed.
    armature->setSlotsZOrderChanged(false);
    slot->changeDisplay(1);
    EXPECT_TRUE(slot->isDisplayOnStage());
    EXPECT_TRUE(armature->isSlotsZOrderChanged());
    EXPECT_EQ(bridge->display, displays[1]);

    // An index beyond the two displays leaves the last one, index 1, in place.
    slot->changeDisplay(9);
    EXPECT_EQ(slot->getDisplayIndex(), 1);
    EXPECT_EQ(armature->getSlotByDisplay(static_cast<pf::Node*>(displays[1])), slot);
    EXPECT_EQ(armature->getBoneByDisplay(static_cast<pf::Node*>(displays[1])), parent);
    EXPECT_EQ(armature->getSlotByDisplay(nullptr), nullptr);
}

TEST_F(BonesAndSlots, FrameZOnlyMarksChangesThatDiffer)
{
    AnimationState* state = AnimationState::borrowObject();
    state->setDisplayControl(true);
    auto* frame = new TransformFrame();
    // Equal to the slot's current z order, so arriving at this frame must leave the flag clear;
    // the 2 set later differs and raises it.
    frame->setZOrder(0);
    armature->setSlotsZOrderChanged(false);
    parent->arriveAtFrame(frame, nullptr, state, false);
    EXPECT_FALSE(armature->isSlotsZOrderChanged());
    frame->setZOrder(2);
    parent->arriveAtFrame(frame, nullptr, state, false);
    EXPECT_TRUE(armature->isSlotsZOrderChanged());
    EXPECT_FLOAT_EQ(slot->getZOrder(), 2);

    // A display controller naming another clip keeps the display.
    parent->setDisplayController("other");
    // Index -1 is the one that takes a display off the stage, so a frame that got past the
    // controller would show in the check below.
    frame->setDisplayIndex(-1);
    parent->arriveAtFrame(frame, nullptr, state, false);
    EXPECT_TRUE(slot->isDisplayOnStage());
    frame->release();
    AnimationState::returnObject(state);
}

TEST_F(BonesAndSlots, VisibilityFollowsBoneAndSlot)
{
    auto* other = new FakeDisplayBridge();
    auto* second = new Slot(other);
    second->setDisplayList({pf::Node::create()});
    second->changeDisplay(0);
    parent->addChild(second);
    second->release();

    second->setVisible(false);
    EXPECT_FALSE(other->visible);
    // The name "nobody" matches no bone and is passed over without disturbing the others.
    setMultipleBonesVisibilityOnArmature(armature, {"parent", "nobody"}, false);
    EXPECT_FALSE(bridge->visible);
    // A slot shows when both it and its bone are visible, so the second slot stays hidden by its
    // own flag.
    setMultipleBonesVisibilityOnArmature(armature, {"parent"}, true);
    EXPECT_TRUE(bridge->visible);
    EXPECT_FALSE(other->visible);
    other->release();
}

TEST_F(BonesAndSlots, MembershipFollowsTheTree)
{
    EXPECT_EQ(armature->getBones().size(), 2u);
    // The list puts a child bone ahead of its parent.
    EXPECT_EQ(armature->getBones().front(), child);
    EXPECT_TRUE(parent->contains(slot));
    EXPECT_FALSE(parent->contains(parent));
    // Removing the parent takes the child bone and the slot with it. The fixture's pointers to
    // them must not be used afterwards; TearDown touches just the armature and the bridge.
    armature->removeBone(parent);
    EXPECT_TRUE(armature->getBones().empty());
    EXPECT_TRUE(armature->getSlots().empty());
}

TEST_F(BonesAndSlots, SlotZOrderUpdateReordersDisplays)
{
    auto* other = new FakeDisplayBridge();
    auto* second = new Slot(other);
    second->setName("second");
    // The highest z order comes first in the list: 1 puts this slot ahead of the other's 0, until
    // setZOrder(5) moves that one to the front.
    second->setOriginZOrder(1);
    second->setDisplayList({pf::Node::create()});
    second->changeDisplay(0);
    child->addChild(second);
    second->release();

    armature->updateSlotsZOrder();
    EXPECT_EQ(armature->getSlots().front(), second);
    slot->setZOrder(5);
    armature->updateSlotsZOrder();
    EXPECT_EQ(armature->getSlots().front(), slot);
    EXPECT_FALSE(armature->isSlotsZOrderChanged());
    other->release();
}

TEST_F(BonesAndSlots, APoseIsRecomputedOnlyWhenWhatItIsMadeOfChanged)
{
    SkelTransform moved;
    moved.x = 7;
    // The changes pile up from row to row, and the final values depend on all of them. Writes
    // through a returned reference pass no setter, so they have to be noticed by comparing values.
    // The last row needs more than ==, since -0.0 == 0.0 is true for floats and a recompute is
    // still expected.
    const struct {
        const char* what;
        std::function<void()> change;
        bool child;
        bool slot;
    } cases[] = {
        {"nothing", [] {}, false, false},
        {"the parent's origin", [&] { parent->setOrigin(moved); }, true, true},
        {"the child's offset, through its reference", [&] { child->getOffset().x = 3; }, true, false},
        {"the child's tween", [&] { child->getTween().skewY = 0.25f; }, true, false},
        {"the child's rotation fixed", [&] { child->setFixedRotation(true); }, true, false},
        {"the parent's scale mode", [&] { parent->setScaleMode(0); }, true, true},
        {"the parent's tween pivot", [&] { parent->getTweenPivot() = Point(2, 4); }, false, true},
        {"a negative zero for a zero", [&] { child->getTween().x = -0.0f; }, true, false},
    };
    for (const auto& c : cases) {
        // These steps settle the previous row's change, so a version that moves afterwards is due
        // to this row alone.
        armature->advanceTime(0);
        armature->advanceTime(0);
        const unsigned int childVersion = child->getPoseVersion();
        const unsigned int slotVersion = slot->getPoseVersion();
        c.change();
        armature->advanceTime(0);
        EXPECT_EQ(child->getPoseVersion() != childVersion, c.child) << c.what;
        EXPECT_EQ(slot->getPoseVersion() != slotVersion, c.slot) << c.what;
    }
    // What the reused poses hold is what a fresh computation gives.
    EXPECT_FLOAT_EQ(child->getGlobal().x, 10);
    // The parent's 7 plus the pivot's 2 gives 9, and the pivot's 4 is negated. The child above
    // stands at 7 + 3 = 10.
    EXPECT_FLOAT_EQ(slot->getGlobalTransformMatrix().tx, 9);
    EXPECT_FLOAT_EQ(slot->getGlobalTransformMatrix().ty, -4);
}

TEST_F(BonesAndSlots, AnUnchangedMatrixIsGivenOnlyToANewDisplay)
{
    SkelTransform moved;
    moved.x = 4;
    parent->setOrigin(moved);
    armature->advanceTime(0);
    const int given = bridge->transformUpdates;
    EXPECT_GE(given, 1);
    armature->advanceTime(0);
    EXPECT_EQ(bridge->transformUpdates, given);
    // Nothing has moved, but this display has not been given the matrix yet, so exactly one more
    // update is due.
    slot->changeDisplay(1);
    armature->advanceTime(0);
    EXPECT_EQ(bridge->transformUpdates, given + 1);
    EXPECT_FLOAT_EQ(bridge->matrix.tx, 4);
    // Hidden, then shown again: the display is given the matrix again.
    slot->changeDisplay(-1);
    armature->advanceTime(0);
    slot->changeDisplay(1);
    armature->advanceTime(0);
    EXPECT_FLOAT_EQ(bridge->matrix.tx, 4);
}

TEST_F(BonesAndSlots, ASlotsOwnInputsChangedAfterItWasPosedAreSeen)
{
    // The slot's part of its pose is kept while its own inputs stay; each way
    // of changing them must reach the next pose, the parent moving too or not.
    SkelTransform parentAt;
    parentAt.x = 5;
    parent->setOrigin(parentAt);
    // The rows add up and cannot be reordered: parent 5 + offset 2 = 7, origin 3 makes 10, tween 1
    // makes 11, and the last row gives parent 6 + origin 4 + offset 2 + tween 1 = 13.
    const struct {
        const char* what;
        std::function<void()> change;
        float x;
    } cases[] = {
        {"its offset, through its reference", [&] { slot->getOffset().x = 2; }, 7},
        {"its origin", [&] { SkelTransform at; at.x = 3; slot->setOrigin(at); }, 10},
        {"its tween, through its reference", [&] { slot->getTween().x = 1; }, 11},
        {"its origin with the parent moved", [&] {
             SkelTransform at;
             at.x = 4;
             slot->setOrigin(at);
             parentAt.x = 6;
             parent->setOrigin(parentAt);
         }, 13},
    };
    for (const auto& c : cases) {
        armature->advanceTime(0);
        c.change();
        armature->advanceTime(0);
        EXPECT_FLOAT_EQ(slot->getGlobal().x, c.x) << c.what;
        EXPECT_FLOAT_EQ(slot->getGlobalTransformMatrix().tx, c.x) << c.what;
        EXPECT_FLOAT_EQ(bridge->matrix.tx, c.x) << c.what;
    }
}
