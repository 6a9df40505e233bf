#pragma once
// A parsed skeleton file: its armatures and the pivots of its images by name.

#include "skeletal/objects/Point.h"

#include "pf/base/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace skeletal {

class ArmatureData;

class SkeletonData : public pf::Ref {
public:
    SkeletonData() = default;
    ~SkeletonData() override;

    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }

    void addArmatureData(ArmatureData* armatureData);
    // The last armature of that name.
    ArmatureData* getArmatureData(const std::string& name) const;
    void removeArmatureData(ArmatureData* armatureData);
    void removeArmatureDataByName(const std::string& name);
    void getArmatureNames(std::vector<std::string>& out) const;
    const std::vector<ArmatureData*>& getArmatureDataList() const { return _armatureDataList; }

    Point& addSubTexturePivot(float x, float y, const std::string& name);
    Point* getSubTexturePivot(const std::string& name);
    // Null removes every pivot.
    void removeSubTexturePivot(const char* name);

    void dispose();

private:
    std::string _name;
    std::map<std::string, Point> _subTexturePivots;
    std::vector<ArmatureData*> _armatureDataList;
};

} // namespace skeletal
