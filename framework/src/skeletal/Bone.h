#pragma once
// A node of the skeleton tree: holds child bones and slots, passes its pose on
// to them and reacts when a timeline reaches one of its frames (display and
// z-order switch, frame events, clips on a child armature).

#include "skeletal/SkelObject.h"
#include "skeletal/objects/Point.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pf {
class Node;
}

namespace skeletal {

class AnimationState;
class Slot;
class TimelineState;
class TransformFrame;

// Final: nothing derives from it, so the per-tick calls bind directly.
class Bone final : public SkelObject {
public:
    Bone();
    ~Bone() override;

    void setVisible(bool visible) override;
    void setArmature(Armature* armature) override;
    void dispose() override;

    virtual int getScaleMode() const { return _scaleMode; }
    // A new mode changes what the children inherit: counted as a new pose.
    virtual void setScaleMode(int mode)
    {
        if (mode != _scaleMode) ++_poseVersion;
        _scaleMode = mode;
    }
    virtual Slot* getSlot() const { return _slot; }
    virtual const std::string& getDisplayController() const { return _displayController; }
    virtual void setDisplayController(const std::string& name) { _displayController = name; }

    Point& getTweenPivot() { return _tweenPivot; }
    const std::vector<SkelObject*>& getChildren() const { return _children; }

    // These go to the bone's first slot; null or nothing without one.
    Armature* getChildArmature() const;
    pf::Node* getDisplay() const;
    void setDisplay(pf::Node* display);

    // True when the object is a descendant of this bone.
    bool contains(const SkelObject* object) const;
    void addChild(SkelObject* object);
    void removeChild(SkelObject* object);
    void getSlots(std::vector<Slot*>& list) const;

    void arriveAtFrame(TransformFrame* frame, TimelineState* timelineState, AnimationState* animationState,
                       bool isCross);
    void updateColor(float alphaOffset, float redOffset, float greenOffset, float blueOffset, float alphaMultiplier,
                     float redMultiplier, float greenMultiplier, float blueMultiplier, bool changed);

private:
    Point _tweenPivot;
    std::vector<SkelObject*> _children;
    bool _childrenDisposed = false;
    Slot* _slot = nullptr;
    std::string _displayController;
};

inline bool SkelObject::notePoseInputs()
{
    const SkelObject* parent = _parent;
    const unsigned int parentVersion = parent ? parent->_poseVersion : 0;
    if (parent != _poseParent || parentVersion != _poseParentVersion) {
        _poseParent = parent;
        _poseParentVersion = parentVersion;
        _poseCurrent = true;
        return true;
    }
    if (_poseCurrent) return false;
    _poseCurrent = true;
    return true;
}

inline void SkelObject::computePose()
{
    if (!_localCurrent) {
        _local.scaleX = (_origin.scaleX + _tween.scaleX) * _offset.scaleX;
        _local.scaleY = (_origin.scaleY + _tween.scaleY) * _offset.scaleY;
        _local.x = _origin.x + _offset.x + _tween.x;
        _local.y = _origin.y + _offset.y + _tween.y;
        _local.skewX = _origin.skewX + _offset.skewX + _tween.skewX;
        _local.skewY = _origin.skewY + _offset.skewY + _tween.skewY;
        _localCurrent = true;
    }
    // Worked in locals: the parent is another object, so its fields stay
    // put while this one's are written.
    float x = _local.x;
    float y = _local.y;
    float skewX = _local.skewX;
    float skewY = _local.skewY;
    float scaleX = _local.scaleX;
    float scaleY = _local.scaleY;
    const SkelObject* parent = _parent;
    if (parent) {
        const pf::AffineTransform& parentMatrix = parent->_globalTransformMatrix;
        const float px = parentMatrix.a * x + parentMatrix.c * y + parentMatrix.tx;
        const float py = parentMatrix.d * y + parentMatrix.b * x + parentMatrix.ty;
        x = px;
        y = py;
        if (!_fixedRotation) {
            skewX += parent->_global.skewX;
            skewY += parent->_global.skewY;
        }
        if (parent->_scaleMode >= _scaleType) {
            scaleX *= parent->_global.scaleX;
            scaleY *= parent->_global.scaleY;
        }
    }
    // The matrix's turning part comes of the skews and scales alone: with
    // the same bits as last time it is as it was.
    const float turning[4] = {skewX, skewY, scaleX, scaleY};
    const float last[4] = {_global.skewX, _global.skewY, _global.scaleX, _global.scaleY};
    const bool turned = !_turningPosed || std::memcmp(turning, last, sizeof turning) != 0;
    _global.x = x;
    _global.y = y;
    _global.skewX = skewX;
    _global.skewY = skewY;
    _global.scaleX = scaleX;
    _global.scaleY = scaleY;
    _globalTransformMatrix.tx = x;
    _globalTransformMatrix.ty = y;
    if (!turned) return;
    _turningPosed = true;

    // Unskewed poses (equal skews, the usual case) need one sine and cosine,
    // and a skew that is the parent's (a slot or bone that does not turn on
    // its own) needs none. A pose that moved without turning (a bone whose
    // parent only slid, say) keeps its own last sines.
    std::uint32_t yBits;
    std::memcpy(&yBits, &skewY, sizeof yBits);
    float sinY, cosY;
    if (_trigSkewBits == yBits) {
        sinY = _trigSine;
        cosY = _trigCosine;
    } else if (parent && parent->_trigSkewBits == yBits) {
        sinY = parent->_trigSine;
        cosY = parent->_trigCosine;
    } else {
        sinY = std::sin(skewY);
        cosY = std::cos(skewY);
    }
    float sinX = sinY;
    float cosX = cosY;
    std::uint32_t xBits;
    std::memcpy(&xBits, &skewX, sizeof xBits);
    if (xBits != yBits) {
        if (_trigXSkewBits != xBits) {
            _trigXSine = std::sin(skewX);
            _trigXCosine = std::cos(skewX);
            _trigXSkewBits = xBits;
        }
        sinX = _trigXSine;
        cosX = _trigXCosine;
    }
    _trigSkewBits = yBits;
    _trigSine = sinY;
    _trigCosine = cosY;
    _globalTransformMatrix.a = scaleX * cosY;
    _globalTransformMatrix.b = scaleX * sinY;
    _globalTransformMatrix.c = -scaleY * sinX;
    _globalTransformMatrix.d = scaleY * cosX;
}

inline void SkelObject::updatePose()
{
    if (!notePoseInputs()) return;
    computePose();
    ++_poseVersion;
}

// Shows or hides each named bone of the armature; names without a bone are skipped.
void setMultipleBonesVisibilityOnArmature(Armature* armature, const std::vector<std::string>& names, bool visible);

} // namespace skeletal
