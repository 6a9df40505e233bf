#pragma once
// A bone as the skeleton file describes it: its parent by name, its
// skeleton-space pose and, after post-processing, its pose relative to the parent.

#include "skeletal/objects/SkelTransform.h"

#include "pf/base/Ref.h"

#include <string>

namespace skeletal {

class BoneData : public pf::Ref {
public:
    BoneData() = default;
    ~BoneData() override = default;

    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getParent() const { return _parent; }
    virtual void setParent(const std::string& parent) { _parent = parent; }
    virtual float getLength() const { return _length; }
    virtual void setLength(float length) { _length = length; }
    virtual SkelTransform& getGlobal() { return _global; }
    virtual void setGlobal(const SkelTransform& global) { _global = global; }
    virtual SkelTransform& getTransform() { return _transform; }
    virtual void setTransform(const SkelTransform& transform) { _transform = transform; }

private:
    std::string _name;
    std::string _parent;
    float _length = 0.0f;
    SkelTransform _global;
    SkelTransform _transform;
};

} // namespace skeletal
