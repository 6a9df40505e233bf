/*
 * Stores skeleton data and atlases in two maps keyed by name, each entry holding one reference,
 * and assembles armatures from them. A build finds the armature data, adds its bones, picks the
 * clips and then fills the slots from the skin, calling itself for displays that are armatures.
 * The concrete armature, slot and display objects come from the derived factory's generate
 * methods. Nested builds write the same current-name members as the outer one, and a stack of
 * names under construction ends self-containing armatures.
 */
#include "skeletal/factorys/BaseFactory.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/Slot.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/factorys/ITextureAtlas.h"
#include "skeletal/objects/ArmatureData.h"
#include "skeletal/objects/BoneData.h"
#include "skeletal/objects/DisplayData.h"
#include "skeletal/objects/SkeletonData.h"
#include "skeletal/objects/SkinData.h"
#include "skeletal/objects/SlotData.h"

#include "pf/base/Log.h"
#include "pf/base/Ref.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace skeletal {

// Gives back the reference held by each entry without disposing the objects. After a derived
// destructor that has already emptied the maps, both loops find nothing.
BaseFactory::~BaseFactory()
{
    for (auto& entry : _dataDic) entry.second->release();
    for (auto& entry : _textureAtlasDic) entry.second->release();
}

void BaseFactory::addSkeletonData(SkeletonData* data, const char* name)
{
    // With asserts compiled in, a null stops here; in builds with NDEBUG the check below turns the
    // call into a no-op.
    assert(data);
    if (!data) return;
    std::string key = name ? name : data->getName();
    assert(!key.empty() && "name");
    if (key.empty()) {
        pf::log("skeletal: skeleton data without a name cannot be registered");
        return;
    }
    // Retain comes before the old entry's release, because data registered again under its own key
    // is both old and new: the count goes 1, 2, 1 instead of reaching 0 and freeing the object
    // about to be stored.
    data->retain();
    auto it = _dataDic.find(key);
    if (it != _dataDic.end()) {
        it->second->release();
        it->second = data;
    } else {
        _dataDic.emplace(key, data);
    }
}

SkeletonData* BaseFactory::getSkeletonData(const std::string& name) const
{
    auto it = _dataDic.find(name);
    return it == _dataDic.end() ? nullptr : it->second;
}

void BaseFactory::removeSkeletonData(const std::string& name)
{
    auto it = _dataDic.find(name);
    if (it == _dataDic.end()) return;
    // The pointer is saved because erase invalidates the iterator, and the entry goes before the
    // release so that the map never holds an object that may be gone.
    SkeletonData* data = it->second;
    _dataDic.erase(it);
    data->release();
}

// Works like addSkeletonData, with the same retain-before-release order, but the fallback name
// comes from the ITextureAtlas side of the object. An object without that interface needs an
// explicit name, or it ends up with an empty key and is refused.
void BaseFactory::addTextureAtlas(pf::Ref* textureAtlas, const char* name)
{
    assert(textureAtlas);
    if (!textureAtlas) return;
    std::string key;
    if (name) {
        key = name;
    } else if (auto* atlas = dynamic_cast<ITextureAtlas*>(textureAtlas)) {
        key = atlas->getName();
    }
    assert(!key.empty() && "name");
    if (key.empty()) {
        pf::log("skeletal: texture atlas without a name cannot be registered");
        return;
    }
    textureAtlas->retain();
    auto it = _textureAtlasDic.find(key);
    if (it != _textureAtlasDic.end()) {
        it->second->release();
        it->second = textureAtlas;
    } else {
        _textureAtlasDic.emplace(key, textureAtlas);
    }
}

pf::Ref* BaseFactory::getTextureAtlas(const std::string& name) const
{
    auto it = _textureAtlasDic.find(name);
    return it == _textureAtlasDic.end() ? nullptr : it->second;
}

void BaseFactory::removeTextureAtlas(const std::string& name)
{
    auto it = _textureAtlasDic.find(name);
    if (it == _textureAtlasDic.end()) return;
    pf::Ref* atlas = it->second;
    _textureAtlasDic.erase(it);
    atlas->release();
}

// Returns null for an unknown armature or one already under construction, but throws for a missing
// skin. The recursive call is virtual, so nested armatures also pass through a derived class's
// override.
Armature* BaseFactory::buildArmature(const char* name, const char* animationName, const char* skeletonName,
                                     const char* textureAtlasName, const char* skinName)
{
    if (!name) return nullptr;
    const std::string armatureName = name;

    SkeletonData* skeleton = nullptr;
    ArmatureData* armatureData = nullptr;
    std::string skeletonKey;
    // A given skeleton name is binding: if that skeleton lacks the armature, no other is searched.
    // Without one, the map's key order decides, so of skeletons "a" and "b" that both have the
    // armature, "a" wins.
    if (skeletonName) {
        skeleton = getSkeletonData(skeletonName);
        if (skeleton) armatureData = skeleton->getArmatureData(armatureName);
        skeletonKey = skeletonName;
    } else {
        for (auto& entry : _dataDic) {
            armatureData = entry.second->getArmatureData(armatureName);
            if (armatureData) {
                skeleton = entry.second;
                skeletonKey = entry.first;
                break;
            }
        }
    }
    if (!armatureData) return nullptr;

    // If A shows B and B shows A, the stack is [A, B] when A is requested again, and null is
    // returned. The test runs before the current names are changed and before anything is
    // generated.
    if (std::find(_building.begin(), _building.end(), armatureName) != _building.end()) {
        pf::log("skeletal: armature \"%s\" contains itself as a display; the nested copy is left out",
                armatureName.c_str());
        return nullptr;
    }

    _currentSkeletonName = skeletonKey;
    _currentTextureAtlasName = textureAtlasName ? textureAtlasName : skeletonKey;
    // Nested builds below reuse these, so keep copies of our own.
    const std::string currentSkeleton = _currentSkeletonName;
    const std::string currentAtlas = _currentTextureAtlasName;

    Armature* armature = generateArmature();
    armature->setName(armatureName);

    for (BoneData* boneData : armatureData->getBoneDataList()) {
        auto* bone = new Bone();
        bone->setName(boneData->getName());
        bone->setOrigin(boneData->getTransform());
        const std::string& parent = boneData->getParent();
        // A parent name that matches no bone data makes the bone a root instead of passing on a
        // name that cannot be resolved.
        if (!parent.empty() && armatureData->getBoneData(parent)) {
            armature->addBone(bone, parent.c_str());
        } else {
            armature->addBone(bone, nullptr);
        }
        // Drops the creation reference from new; from here on the bone is the armature's.
        bone->release();
    }

    // The clips may be borrowed from another armature: the chosen skeleton is searched first, then
    // every registered one in key order. When nothing matches, the armature plays its own clips.
    ArmatureData* clipSource = nullptr;
    if (animationName && armatureName != animationName) {
        clipSource = skeleton->getArmatureData(animationName);
        if (!clipSource) {
            for (auto& entry : _dataDic) {
                clipSource = entry.second->getArmatureData(animationName);
                if (clipSource) break;
            }
        }
    }
    if (!clipSource) clipSource = armatureData;
    armature->getAnimation()->setAnimationDataList(&clipSource->getAnimationDataList());

    // Null picks the first skin, so this fails for an unknown skin name or an armature without
    // skins. The throw comes before the name is pushed, so the stack needs no undoing, and the
    // autoreleased armature is not leaked.
    SkinData* skin = armatureData->getSkinData(skinName);
    if (!skin) {
        pf::log("skeletal: armature \"%s\" has no skin \"%s\"", armatureName.c_str(), skinName ? skinName : "");
        throw std::invalid_argument("");
    }

    _building.push_back(armatureName);
    // Pops the name on every way out, including an exception from a generate method; a name left
    // behind would make later builds of this armature return null.
    struct PopOnExit {
        std::vector<std::string>& names;
        ~PopOnExit() { names.pop_back(); }
    } popOnExit{_building};
    pf::Ref* atlas = getTextureAtlas(currentAtlas);
    for (SlotData* slotData : skin->getSlotDataList()) {
        Bone* bone = armature->getBone(slotData->getParent());
        // A slot whose parent bone does not exist has nothing to hang on and is skipped.
        if (!bone) continue;
        Slot* slot = generateSlot();
        slot->setName(slotData->getName());
        slot->setOriginZOrder(slotData->getZOrder());
        slot->setDisplayDataList(&slotData->getDisplayDataList());

        std::vector<pf::Ref*> displays;
        const std::vector<DisplayData*>& displayDataList = slotData->getDisplayDataList();
        // Walking backwards and inserting at the front keeps the data order: for A, B, C the list
        // grows as C, then B C, then A B C.
        for (auto it = displayDataList.rbegin(); it != displayDataList.rend(); ++it) {
            DisplayData* displayData = *it;
            if (displayData->getType() == DisplayData::ARMATURE) {
                Armature* child = nullptr;
                try {
                    // Passing both names explicitly confines the nested build to the same skeleton
                    // and atlas; the null arguments give it its own clips and first skin.
                    child = buildArmature(displayData->getName().c_str(), nullptr, currentSkeleton.c_str(),
                                          currentAtlas.c_str(), nullptr);
                } catch (const std::invalid_argument&) {
                    // A nested armature without a skin cannot be built; it is left out like a missing one.
                    child = nullptr;
                }
                if (child) displays.insert(displays.begin(), child);
            } else if (displayData->getType() == DisplayData::IMAGE) {
                displays.insert(displays.begin(), generateDisplay(atlas, displayData->getName(),
                                                                  displayData->getPivot().x, displayData->getPivot().y));
            }
        }
        slot->setDisplayList(displays);
        // Index 0 refers to the display list set just before.
        slot->changeDisplay(0);
        bone->addChild(slot);
    }
    // Puts back the outer build's names after nested builds, since a derived override may read
    // them once this method returns.
    _currentSkeletonName = currentSkeleton;
    _currentTextureAtlasName = currentAtlas;

    armature->setSlotsZOrderChanged(true);
    // Runs after all bones and slots are attached and the z-order flag is set, so this step of 0
    // seconds covers the finished tree without moving time on.
    armature->advanceTime(0.0f);
    return armature;
}

pf::Ref* BaseFactory::getTextureDisplay(const std::string& textureName, const char* textureAtlasName,
                                        std::optional<float> pivotX, std::optional<float> pivotY)
{
    pf::Ref* atlas = nullptr;
    std::string atlasKey;
    if (textureAtlasName) {
        atlas = getTextureAtlas(textureAtlasName);
        atlasKey = textureAtlasName;
    } else {
        for (auto& entry : _textureAtlasDic) {
            auto* candidate = dynamic_cast<ITextureAtlas*>(entry.second);
            // The region serves only as a test for the texture; the first atlas in key order that
            // has it wins.
            if (candidate && candidate->getRegion(textureName)) {
                atlas = entry.second;
                atlasKey = entry.first;
                break;
            }
        }
    }
    if (!atlas) return nullptr;

    // The stored pivot is looked up only when both coordinates are absent. Giving just one
    // suppresses the lookup, and the other is passed on empty.
    if (!pivotX && !pivotY) {
        if (SkeletonData* data = getSkeletonData(atlasKey)) {
            if (Point* pivot = data->getSubTexturePivot(textureName)) {
                pivotX = pivot->x;
                pivotY = pivot->y;
            }
        }
    }
    return generateDisplay(atlas, textureName, pivotX, pivotY);
}

} // namespace skeletal
