#pragma once
// One armature of a skeleton file: its bones (parents first once sorted), its
// skins and its clips.

#include "pf/base/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace skeletal {

class AnimationData;
class BoneData;
class SkinData;

class ArmatureData : public pf::Ref {
public:
    // (depth, bone) pair used while sorting.
    using HelpElement = std::pair<int, BoneData*>;
    static bool sortHelpElementByLevel(const HelpElement& first, const HelpElement& second);

    ArmatureData() = default;
    ~ArmatureData() override;

    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::vector<BoneData*>& getBoneDataList() const { return _boneDataList; }
    virtual const std::vector<SkinData*>& getSkinDataList() const { return _skinDataList; }
    virtual const std::vector<AnimationData*>& getAnimationDataList() const { return _animationDataList; }

    void addBoneData(BoneData* boneData);
    void addSkinData(SkinData* skinData);
    void addAnimationData(AnimationData* animationData);
    BoneData* getBoneData(const std::string& name) const;
    AnimationData* getAnimationData(const std::string& name) const;
    // Null gives the first skin.
    SkinData* getSkinData(const char* name) const;

    // Orders the bones by depth, parents first. A bone that is its own
    // ancestor through its parent names is cut loose and becomes a root.
    void sortBonesDataList();

    void dispose();

private:
    void cutParentLoops();

    std::string _name;
    std::vector<BoneData*> _boneDataList;
    std::vector<SkinData*> _skinDataList;
    std::vector<AnimationData*> _animationDataList;
};

} // namespace skeletal
