/*
 * Owns the armatures of a skeleton through reference counts and keeps image pivots in a map by
 * name. Adding an armature takes one reference, and removing or disposing gives that one back, so
 * the list never holds a pointer it has not retained.
 */
#include "skeletal/objects/SkeletonData.h"

#include "skeletal/objects/ArmatureData.h"

#include <algorithm>
#include <cassert>

namespace skeletal {

SkeletonData::~SkeletonData()
{
    dispose();
}

void SkeletonData::addArmatureData(ArmatureData* armatureData)
{
    assert(armatureData);
    if (!armatureData) return;
    auto result = std::find(_armatureDataList.begin(), _armatureDataList.end(), armatureData);
    // Identity is checked by pointer, not name: two armatures of the same name can both be listed.
    assert(result == _armatureDataList.end());
    if (result != _armatureDataList.end()) return;
    armatureData->retain();
    _armatureDataList.push_back(armatureData);
}

ArmatureData* SkeletonData::getArmatureData(const std::string& name) const
{
    // Walks backwards so that a later armature hides an earlier one of the same name.
    for (auto it = _armatureDataList.rbegin(); it != _armatureDataList.rend(); ++it) {
        if ((*it)->getName() == name) return *it;
    }
    return nullptr;
}

void SkeletonData::removeArmatureData(ArmatureData* armatureData)
{
    assert(armatureData);
    auto it = std::find(_armatureDataList.begin(), _armatureDataList.end(), armatureData);
    if (it == _armatureDataList.end()) return;
    // Leaves the list before the release, which may destroy the armature.
    _armatureDataList.erase(it);
    armatureData->release();
}

void SkeletonData::removeArmatureDataByName(const std::string& name)
{
    for (auto it = _armatureDataList.begin(); it != _armatureDataList.end();) {
        if ((*it)->getName() == name) {
            (*it)->release();
            // erase returns the element after the removed one, so the iterator is not advanced
            // here. For names a, a, b, removing a drops both and leaves b.
            it = _armatureDataList.erase(it);
        } else {
            ++it;
        }
    }
}

void SkeletonData::getArmatureNames(std::vector<std::string>& out) const
{
    out.clear();
    for (ArmatureData* armature : _armatureDataList) out.push_back(armature->getName());
}

Point& SkeletonData::addSubTexturePivot(float x, float y, const std::string& name)
{
    // Creates the entry if the name is new; otherwise the same Point is overwritten, so references
    // handed out earlier see the new values.
    Point& pivot = _subTexturePivots[name];
    pivot.x = x;
    pivot.y = y;
    return pivot;
}

Point* SkeletonData::getSubTexturePivot(const std::string& name)
{
    auto it = _subTexturePivots.find(name);
    return it == _subTexturePivots.end() ? nullptr : &it->second;
}

void SkeletonData::removeSubTexturePivot(const char* name)
{
    if (!name) {
        _subTexturePivots.clear();
        return;
    }
    _subTexturePivots.erase(name);
}

void SkeletonData::dispose()
{
    for (ArmatureData* armature : _armatureDataList) {
        // Empties the armature even when someone else still holds a reference to it.
        armature->dispose();
        armature->release();
    }
    _armatureDataList.clear();
    _subTexturePivots.clear();
}

} // namespace skeletal
