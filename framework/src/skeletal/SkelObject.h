#pragma once
// Common base of bones and slots: turns the setup pose (origin), a user offset
// and the animated tween into a global pose and drawing matrix, inheriting
// position, rotation and (by scale mode) scale from the parent bone.

#include "skeletal/objects/SkelTransform.h"

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <cstdint>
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

    // Recomputes the global pose and matrix from the parent's; a pose whose
    // inputs and parent are as at the last update is kept as it is.
    virtual void update();
    using pf::Ref::update;
    // Counts the updates that recomputed the pose; a child compares it with
    // the count it last saw to know whether its parent moved.
    unsigned int getPoseVersion() const { return _poseVersion; }

protected:
    // Notes the inputs of the pose; true when they differ from the last
    // ones noted (or none were).
    bool notePoseInputs();
    void computePose();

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
    unsigned int _poseVersion = 0;

private:
    // Origin, offset and tween, bit for bit, and what was read of the parent.
    SkelTransform _poseOrigin;
    SkelTransform _poseOffset;
    SkelTransform _poseTween;
    const Bone* _poseParent = nullptr;
    unsigned int _poseParentVersion = 0;
    int _poseParentScaleMode = 0;
    bool _poseFixedRotation = false;
    bool _poseNoted = false;
    // The sines and cosines of the last pose's skews (y, then x), by their bits.
    struct Trig {
        std::uint32_t skewBits;
        float sine;
        float cosine;
    };
    bool knownTrig(std::uint32_t skewBits, float& sine, float& cosine) const;
    Trig _trig[2] = {};
    bool _trigKnown = false;
};

} // namespace skeletal
