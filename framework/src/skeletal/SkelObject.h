#pragma once
// Common base of bones and slots: turns the setup pose (origin), a user offset
// and the animated tween into a global pose and drawing matrix, inheriting
// position, rotation and (by scale mode) scale from the parent bone.

#include "skeletal/objects/SkelTransform.h"

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <string>

namespace skeletal {

class Armature;
class Bone;

class SkelObject : public pf::Ref {
public:
    SkelObject() = default;
    ~SkelObject() override;

    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual pf::Ref* getUserData() const { return _userData; }
    virtual void setUserData(pf::Ref* userData);
    virtual bool getFixedRotation() const { return _fixedRotation; }
    virtual void setFixedRotation(bool fixed) { _fixedRotation = fixed; }
    virtual const SkelTransform& getGlobal() const { return _global; }
    virtual const SkelTransform& getOrigin() const { return _origin; }
    virtual void setOrigin(const SkelTransform& origin) { _origin = origin; }
    virtual SkelTransform& getOffset() { return _offset; }
    virtual bool getVisible() const { return _visible; }
    virtual void setVisible(bool visible) { _visible = visible; }
    virtual Bone* getParent() const { return _parent; }
    virtual Armature* getArmature() const { return _armature; }
    // Leaves the old armature's lists and joins the new one's.
    virtual void setArmature(Armature* armature);
    virtual void dispose();

    void setParent(Bone* parent) { _parent = parent; }
    SkelTransform& getTween() { return _tween; }
    const pf::AffineTransform& getGlobalTransformMatrix() const { return _globalTransformMatrix; }
    int getScaleType() const { return _scaleType; }
    bool isColorChanged() const { return _isColorChanged; }

    // Recomputes the global pose and matrix from the parent's.
    virtual void update();
    using pf::Ref::update;

protected:
    std::string _name;
    pf::Ref* _userData = nullptr;
    bool _fixedRotation = false;
    pf::AffineTransform _globalTransformMatrix;
    int _scaleType = 0;
    bool _isColorChanged = false;
    SkelTransform _global;
    SkelTransform _origin;
    SkelTransform _offset;
    SkelTransform _tween{0, 0, 0, 0, 0, 0};
    bool _visible = true;
    Bone* _parent = nullptr;
    Armature* _armature = nullptr;
};

} // namespace skeletal
