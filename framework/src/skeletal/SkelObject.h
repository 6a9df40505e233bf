#pragma once
// Common base of bones and slots: turns the setup pose (origin), a user offset
// and the animated tween into a global pose and drawing matrix, inheriting
// position, rotation and (by scale mode) scale from the parent bone.

#include "skeletal/objects/SkelTransform.h"

#include "pf/base/Geometry.h"
#include "pf/base/Ref.h"

#include <cstdint>
#include <cstring>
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
    virtual void setFixedRotation(bool fixed)
    {
        if (fixed != _fixedRotation) markInputsChanged();
        _fixedRotation = fixed;
    }
    virtual const SkelTransform& getGlobal() const { return _global; }
    virtual const SkelTransform& getOrigin() const { return _origin; }
    virtual void setOrigin(const SkelTransform& origin)
    {
        _origin = origin;
        markInputsChanged();
    }
    // Handing out the pose's parts to write marks the pose for recomputing:
    // a write through the reference is seen by the next update.
    virtual SkelTransform& getOffset()
    {
        markInputsChanged();
        return _offset;
    }
    virtual bool getVisible() const { return _visible; }
    virtual void setVisible(bool visible) { _visible = visible; }
    virtual Bone* getParent() const { return _parent; }
    virtual Armature* getArmature() const { return _armature; }
    // Leaves the old armature's lists and joins the new one's.
    virtual void setArmature(Armature* armature);
    virtual void dispose();

    void setParent(Bone* parent) { _parent = parent; }
    SkelTransform& getTween()
    {
        markInputsChanged();
        return _tween;
    }
    const SkelTransform& getTween() const { return _tween; }
    // The blended animation pose: one that differs bit for bit from the last
    // marks the pose for recomputing.
    void storeTween(float x, float y, float skewX, float skewY, float scaleX, float scaleY)
    {
        // Bit for bit, so -0 and +0 (whose sines differ in sign) stay apart.
        if (sameBits(x, _tween.x) && sameBits(y, _tween.y) && sameBits(skewX, _tween.skewX) &&
            sameBits(skewY, _tween.skewY) && sameBits(scaleX, _tween.scaleX) && sameBits(scaleY, _tween.scaleY))
            return;
        _tween = SkelTransform{x, y, skewX, skewY, scaleX, scaleY};
        markInputsChanged();
    }
    const pf::AffineTransform& getGlobalTransformMatrix() const { return _globalTransformMatrix; }
    int getScaleType() const { return _scaleType; }
    bool isColorChanged() const { return _isColorChanged; }

    // Recomputes the global pose and matrix from the parent's; a pose whose
    // inputs and parent are as at the last update is kept as it is.
    virtual void update();
    using pf::Ref::update;
    // update() of a bone, bound directly and inline (defined with Bone).
    inline void updatePose();
    // Counts the updates that recomputed the pose; a child compares it with
    // the count it last saw to know whether its parent moved.
    unsigned int getPoseVersion() const { return _poseVersion; }

protected:
    static bool sameBits(float a, float b)
    {
        std::uint32_t ua, ub;
        std::memcpy(&ua, &a, sizeof ua);
        std::memcpy(&ub, &b, sizeof ub);
        return ua == ub;
    }
    // True when the pose must be recomputed: its own inputs or its parent
    // changed since the last time; the inputs count as current from here.
    // Defined with Bone, which it reads the parent as (SkelObject.cpp and Slot.cpp use it).
    inline bool notePoseInputs();
    // Defined with Bone, which it reads the parent as; inline, as it runs for
    // every bone and slot each tick.
    inline void computePose();

    // The pose's own inputs (origin, offset, tween or fixed rotation) changed.
    void markInputsChanged()
    {
        _poseCurrent = false;
        _localCurrent = false;
    }

    std::string _name;
    pf::Ref* _userData = nullptr;
    bool _fixedRotation = false;
    // Beside the matrix, which a child reads with it.
    unsigned int _poseVersion = 0;
    pf::AffineTransform _globalTransformMatrix;
    int _scaleType = 0;
    // A bone's scale mode (what its children inherit), beside the fields its
    // children read with it.
    int _scaleMode = 1;
    bool _isColorChanged = false;
    SkelTransform _global;
    SkelTransform _origin;
    SkelTransform _offset;
    SkelTransform _tween{0, 0, 0, 0, 0, 0};
    bool _visible = true;
    Bone* _parent = nullptr;
    Armature* _armature = nullptr;

    // Cleared by whatever changes the pose's own inputs (origin, offset,
    // tween, fixed rotation), so the next update recomputes it.
    bool _poseCurrent = false;
    // What the pose takes from the object's own inputs alone, kept while
    // they stay: a slot mostly moves only with its bone. The same sums, so
    // the same floats, as formed in place.
    bool _localCurrent = false;
    SkelTransform _local;

private:
    // Hot first, beside the parent link: the parent and its pose count as
    // last seen, and the sine and cosine of the last pose's y skew by its
    // bits, which a child with the same skew takes over. They start as the
    // sine and cosine of +0, which are exact.
    const SkelObject* _poseParent = nullptr;
    unsigned int _poseParentVersion = 0;
    std::uint32_t _trigSkewBits = 0;
    float _trigSine = 0.0f;
    float _trigCosine = 1.0f;
    // The matrix's turning part was made from the global skews and scales.
    bool _turningPosed = false;
    // The same for the x skew, when it differs from the y skew.
    std::uint32_t _trigXSkewBits = 0;
    float _trigXSine = 0.0f;
    float _trigXCosine = 1.0f;
};

} // namespace skeletal
