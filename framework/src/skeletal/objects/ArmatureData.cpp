/*
 * Owns an armature's bones, skins and clips, one reference each, and finds them by name. Sorting
 * puts the bones in an order where parents precede their children, which lets a factory attach
 * each bone to one already added. It first breaks parent loops, then computes each bone's depth
 * and sorts by it. Names are looked up by linear search, so the first of several equal names wins.
 */
#include "skeletal/objects/ArmatureData.h"

#include "skeletal/objects/AnimationData.h"
#include "skeletal/objects/BoneData.h"
#include "skeletal/objects/SkinData.h"

#include "pf/base/Log.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace skeletal {

// Compares depth alone, leaving the order of equally deep bones to the stable sort.
bool ArmatureData::sortHelpElementByLevel(const HelpElement& first, const HelpElement& second)
{
    return first.first < second.first;
}

ArmatureData::~ArmatureData()
{
    dispose();
}

void ArmatureData::addBoneData(BoneData* boneData)
{
    assert(boneData);
    if (!boneData) return;
    // Duplicates are detected by pointer, not by name. With asserts compiled out, a second add is
    // ignored and takes no extra reference.
    auto result = std::find(_boneDataList.begin(), _boneDataList.end(), boneData);
    assert(result == _boneDataList.end());
    if (result != _boneDataList.end()) return;
    boneData->retain();
    _boneDataList.push_back(boneData);
}

void ArmatureData::addSkinData(SkinData* skinData)
{
    assert(skinData);
    if (!skinData) return;
    auto result = std::find(_skinDataList.begin(), _skinDataList.end(), skinData);
    assert(result == _skinDataList.end());
    if (result != _skinDataList.end()) return;
    skinData->retain();
    _skinDataList.push_back(skinData);
}

void ArmatureData::addAnimationData(AnimationData* animationData)
{
    assert(animationData);
    if (!animationData) return;
    auto result = std::find(_animationDataList.begin(), _animationDataList.end(), animationData);
    assert(result == _animationDataList.end());
    if (result != _animationDataList.end()) return;
    animationData->retain();
    _animationDataList.push_back(animationData);
}

BoneData* ArmatureData::getBoneData(const std::string& name) const
{
    for (BoneData* bone : _boneDataList) {
        if (bone->getName() == name) return bone;
    }
    return nullptr;
}

AnimationData* ArmatureData::getAnimationData(const std::string& name) const
{
    for (AnimationData* clip : _animationDataList) {
        if (clip->getName() == name) return clip;
    }
    return nullptr;
}

SkinData* ArmatureData::getSkinData(const char* name) const
{
    // Null asks for the default skin, the first one added; an armature without skins gives null.
    // It must be handled before the loop, which compares names with the pointer.
    if (!name) return _skinDataList.empty() ? nullptr : _skinDataList.front();
    for (SkinData* skin : _skinDataList) {
        if (skin->getName() == name) return skin;
    }
    return nullptr;
}

void ArmatureData::cutParentLoops()
{
    // Walk each parent chain once, colouring bones on the current path; reaching
    // a bone of the current path again means the last link closes a loop.
    enum : char { kUnseen, kOnPath, kDone };
    std::unordered_map<BoneData*, char> state;
    std::vector<BoneData*> path;
    for (BoneData* start : _boneDataList) {
        path.clear();
        BoneData* bone = start;
        // A bone not yet in the map is inserted with value 0, which is kUnseen.
        while (bone && state[bone] == kUnseen) {
            state[bone] = kOnPath;
            path.push_back(bone);
            if (bone->getParent().empty()) break;
            BoneData* parent = getBoneData(bone->getParent());
            // For A under B, B under C and C under A, the walk from A marks all three; C finds A
            // on the path and becomes the root, leaving A under B under C. A bone that is its own
            // parent is caught the same way.
            if (parent && state[parent] == kOnPath) {
                pf::log("skeletal: bone \"%s\" of armature \"%s\" closes a loop of parents; it becomes a root",
                        bone->getName().c_str(), _name.c_str());
                bone->setParent("");
                // Its parent-relative pose was computed against a parent it no longer has.
                bone->setTransform(bone->getGlobal());
                break;
            }
            bone = parent;
        }
        // Finished bones must not stay kOnPath, or a later walk that joins this chain would take
        // it for a loop and cut a valid link.
        for (BoneData* visited : path) state[visited] = kDone;
    }
}

void ArmatureData::sortBonesDataList()
{
    if (_boneDataList.empty()) return;
    // Has to come first: depthOf follows parents until they end and would never return on a loop.
    cutParentLoops();

    // Depth of a bone: the number of parent links followed up to a bone
    // without a parent name or to a name that matches no bone.
    std::unordered_map<BoneData*, int> depths;
    std::vector<BoneData*> chain;
    auto depthOf = [&](BoneData* bone) {
        chain.clear();
        int base = 0;
        BoneData* current = bone;
        while (current && !current->getParent().empty()) {
            // A depth found earlier ends the climb, so shared ancestors are not walked again.
            auto known = depths.find(current);
            if (known != depths.end()) {
                base = known->second;
                break;
            }
            chain.push_back(current);
            current = getBoneData(current->getParent());
        }
        // Assigns depths from the top down. With c under b under a under a root, the chain c, b, a
        // yields a = 1, b = 2, c = 3; if b was already known as 2, only c is left and gets 3.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) depths[*it] = ++base;
        auto own = depths.find(bone);
        // Bones without a parent name are never stored, so a missing entry means depth 0.
        return own == depths.end() ? 0 : own->second;
    };

    std::vector<HelpElement> helpList;
    helpList.reserve(_boneDataList.size());
    // Filling in reverse means bones of equal depth end up in the opposite of their former order:
    // root, a, b with both under root becomes root, b, a.
    for (auto it = _boneDataList.rbegin(); it != _boneDataList.rend(); ++it) helpList.emplace_back(depthOf(*it), *it);
    std::stable_sort(helpList.begin(), helpList.end(), sortHelpElementByLevel);
    // Only the pointers are rearranged, so reference counts stay as they were.
    for (std::size_t i = 0; i < helpList.size(); ++i) _boneDataList[i] = helpList[i].second;
}

void ArmatureData::dispose()
{
    // Bones are just released, while skins and clips are also disposed, which empties them even if
    // someone else still holds a reference.
    for (BoneData* bone : _boneDataList) bone->release();
    _boneDataList.clear();
    for (SkinData* skin : _skinDataList) {
        skin->dispose();
        skin->release();
    }
    _skinDataList.clear();
    for (AnimationData* clip : _animationDataList) {
        clip->dispose();
        clip->release();
    }
    _animationDataList.clear();
}

} // namespace skeletal
