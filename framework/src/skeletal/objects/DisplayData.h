#pragma once
// One display a slot can show: an atlas image or a nested armature, by name,
// with its pose inside the slot and its pivot.

#include "skeletal/objects/Point.h"
#include "skeletal/objects/SkelTransform.h"

#include "pf/base/Ref.h"

#include <string>

namespace skeletal {

class DisplayData : public pf::Ref {
public:
    static const std::string ARMATURE;
    static const std::string IMAGE;

    DisplayData() = default;
    ~DisplayData() override = default;

    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getType() const { return _type; }
    virtual void setType(const std::string& type) { _type = type; }
    virtual SkelTransform& getTransform() { return _transform; }
    virtual void setTransform(const SkelTransform& transform) { _transform = transform; }
    virtual Point& getPivot() { return _pivot; }
    virtual void setPivot(const Point& pivot) { _pivot = pivot; }

private:
    std::string _name;
    std::string _type;
    SkelTransform _transform;
    Point _pivot;
};

} // namespace skeletal
