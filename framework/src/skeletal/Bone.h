#pragma once
// A node of the skeleton tree: holds child bones and slots, passes its pose on
// to them and reacts when a timeline reaches one of its frames (display and
// z-order switch, frame events, clips on a child armature).

#include "skeletal/SkelObject.h"
#include "skeletal/objects/Point.h"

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
    int _scaleMode = 1;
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

// Shows or hides each named bone of the armature; names without a bone are skipped.
void setMultipleBonesVisibilityOnArmature(Armature* armature, const std::vector<std::string>& names, bool visible);

} // namespace skeletal
