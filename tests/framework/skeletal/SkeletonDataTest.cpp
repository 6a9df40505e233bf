/*
 * Checks the reference-counted data objects that describe a skeleton: how setters bring odd values
 * into range, how containers find and remove entries by name, and how an armature orders its
 * bones. Objects made with new start with one reference held by the test, and a container takes
 * its own when an entry is added. The tests therefore release what they create, and an entry stays
 * usable through its container after that.
 */
#include "skeletal/objects/AnimationData.h"
#include "skeletal/objects/ArmatureData.h"
#include "skeletal/objects/BoneData.h"
#include "skeletal/objects/ColorTransform.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/objects/SkinData.h"
#include "skeletal/objects/TransformTimeline.h"

#include <gtest/gtest.h>

using namespace skeletal;

TEST(SkeletonData, TimelineClampsDurationAndScale)
{
    auto* timeline = new TransformTimeline();
    timeline->setDuration(-1);
    EXPECT_EQ(timeline->getDuration(), 0);
    // A negative scale falls back to 1, not to the nearest legal value, while 0 itself is kept.
    timeline->setScale(-0.5);
    EXPECT_EQ(timeline->getScale(), 1);
    timeline->setScale(0);
    EXPECT_EQ(timeline->getScale(), 0);
    // A negative offset wraps within one loop instead of being clamped: -0.25 + 1 = 0.75.
    timeline->setOffset(-0.25);
    EXPECT_DOUBLE_EQ(timeline->getOffset(), 0.75);
    timeline->release();
}

TEST(SkeletonData, LookupsByName)
{
    auto* skeleton = new SkeletonData();
    auto* first = new ArmatureData();
    auto* second = new ArmatureData();
    first->setName("hero");
    second->setName("hero");
    skeleton->addArmatureData(first);
    skeleton->addArmatureData(second);
    // Armatures may share a name, and the lookup then gives the one added last.
    EXPECT_EQ(skeleton->getArmatureData("hero"), second);

    auto* boneA = new BoneData();
    auto* boneB = new BoneData();
    boneA->setName("arm");
    boneB->setName("arm");
    first->addBoneData(boneA);
    first->addBoneData(boneB);
    // Bones go the other way: of two with the same name, the first one added is found.
    EXPECT_EQ(first->getBoneData("arm"), boneA);
    EXPECT_EQ(first->getSkinData(nullptr), nullptr);

    auto* skin = new SkinData();
    skin->setName("red");
    first->addSkinData(skin);
    // A null name asks for a default skin, so it gives null only while there are no skins. An
    // unknown name gives null and does not fall back to that default.
    EXPECT_EQ(first->getSkinData(nullptr), skin);
    EXPECT_EQ(first->getSkinData("red"), skin);
    EXPECT_EQ(first->getSkinData("blue"), nullptr);

    std::vector<std::string> names{"stale"};
    skeleton->getArmatureNames(names);
    // The caller's vector is emptied before it is filled, and both entries of the same name are
    // listed.
    EXPECT_EQ(names, (std::vector<std::string>{"hero", "hero"}));
    skeleton->removeArmatureDataByName("hero");
    // Removal by name takes out both matches, although a lookup finds only one of them.
    EXPECT_TRUE(skeleton->getArmatureDataList().empty());

    for (pf::Ref* r : std::initializer_list<pf::Ref*>{first, second, boneA, boneB, skin}) r->release();
    skeleton->release();
}

TEST(SkeletonData, SubTexturePivots)
{
    auto* skeleton = new SkeletonData();
    skeleton->addSubTexturePivot(1, 2, "a.png");
    skeleton->addSubTexturePivot(3, 4, "a.png");
    ASSERT_NE(skeleton->getSubTexturePivot("a.png"), nullptr);
    EXPECT_EQ(skeleton->getSubTexturePivot("a.png")->x, 3);
    skeleton->addSubTexturePivot(0, 0, "b.png");
    skeleton->removeSubTexturePivot("a.png");
    EXPECT_EQ(skeleton->getSubTexturePivot("a.png"), nullptr);
    EXPECT_NE(skeleton->getSubTexturePivot("b.png"), nullptr);
    // A null name removes all pivots, where a real name removes just its own.
    skeleton->removeSubTexturePivot(nullptr);
    EXPECT_EQ(skeleton->getSubTexturePivot("b.png"), nullptr);
    skeleton->release();
}

TEST(SkeletonData, ColorTransformDerivesOnlyTheChannelSet)
{
    auto* color = new ColorTransform(1, 1, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(color->getColor().red, 0);
    EXPECT_EQ(color->getColor().alpha, 0);
    color->setRedMultiplier(0.5f);
    color->setRedOffset(10);
    // The derived red is the offset times the multiplier: 10 * 0.5 = 5.
    EXPECT_FLOAT_EQ(color->getColor().red, 5);
    EXPECT_EQ(color->getColor().green, 0);
    EXPECT_EQ(color->getColor().blue, 0);
    EXPECT_EQ(color->getColor().alpha, 0);
    color->release();
}

TEST(SkeletonData, BonesSortParentsFirstAndLoopsAreCut)
{
    auto* armature = new ArmatureData();
    auto add = [&](const char* name, const char* parent) {
        auto* bone = new BoneData();
        bone->setName(name);
        bone->setParent(parent);
        // A recognisable global pose, so that a bone cut from its parent can be told by its local
        // x becoming 7.
        bone->getGlobal().x = 7;
        armature->addBoneData(bone);
        // The armature keeps its own reference, so the returned pointer outlives this release.
        bone->release();
        return bone;
    };
    // Children go in before their parents, so insertion order alone would fail the checks below.
    add("foot", "leg");
    add("leg", "hip");
    add("hip", "");
    BoneData* a = add("a", "b");
    add("b", "a");
    add("orphan", "nobody");
    armature->sortBonesDataList();

    std::vector<std::string> order;
    for (BoneData* bone : armature->getBoneDataList()) order.push_back(bone->getName());
    auto position = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(position("hip"), position("leg"));
    EXPECT_LT(position("leg"), position("foot"));
    // A bone whose parent does not exist ranks with the roots, ahead of bones one level down.
    EXPECT_LT(position("orphan"), position("leg"));
    // Exactly one link of the loop is cut, and the cut bone keeps its skeleton-space pose.
    BoneData* b = armature->getBoneData("b");
    EXPECT_TRUE(a->getParent().empty() != b->getParent().empty());
    BoneData* cut = a->getParent().empty() ? a : b;
    EXPECT_EQ(cut->getTransform().x, 7);
    EXPECT_LT(position(cut->getName()), position(cut == a ? "b" : "a"));
    armature->release();
}
