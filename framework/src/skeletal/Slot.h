#pragma once
// Hangs under a bone and shows one display at a time (an image or a nested
// armature) through its display bridge, drawn with the bone's pose and the
// slot's effective z-order.

#include "skeletal/SkelObject.h"
#include "skeletal/display/IDisplayBridge.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace pf {
class Node;
}

namespace skeletal {

class DisplayData;
class IDisplayBridge;

// Final: nothing derives from it, so the per-tick calls bind directly.
class Slot final : public SkelObject {
public:
    // Keeps a reference on the bridge when it is a reference-counted object.
    explicit Slot(IDisplayBridge* displayBridge);
    ~Slot() override;

    void setVisible(bool visible) override;
    void setArmature(Armature* armature) override;
    void dispose() override;

    // Sprites and child armatures, one reference each. The setter copies the
    // list and hides the display until one is chosen again.
    virtual const std::vector<pf::Ref*>& getDisplayList() const { return _displayList; }
    virtual void setDisplayList(const std::vector<pf::Ref*>& list);
    void changeDisplayList(const std::vector<pf::Ref*>& list) { setDisplayList(list); }

    // The slot data's list, shared with it (not owned).
    const std::vector<DisplayData*>* getDisplayDataList() const { return _displayDataList; }
    void setDisplayDataList(const std::vector<DisplayData*>* list) { _displayDataList = list; }

    // Origin + tween + offset.
    float getZOrder() const { return _originZOrder + _tweenZOrder + _offsetZOrder; }
    void setZOrder(float zOrder);
    float getOriginZOrder() const { return _originZOrder; }
    void setOriginZOrder(float zOrder) { _originZOrder = zOrder; }
    float getTweenZOrder() const { return _tweenZOrder; }
    void setTweenZOrder(float zOrder) { _tweenZOrder = zOrder; }

    // The chosen entry; a child armature entry yields its display node.
    pf::Node* getDisplay() const;
    void setDisplay(pf::Node* display);
    Armature* getChildArmature() const { return _childArmature; }
    void setChildArmature(Armature* armature);

    void setDisplayObject(pf::Ref* display);
    // A negative index hides the display; an index past the list shows the last entry.
    void changeDisplay(int index);
    void updateChildArmatureAnimation();
    void updateVisible(bool visible);

    int getDisplayIndex() const { return _displayIndex; }
    bool isDisplayOnStage() const { return _isDisplayOnStage; }
    bool isHideDisplay() const { return _isHideDisplay; }
    IDisplayBridge* getDisplayBridge() const { return _displayBridge; }

    void update() override;
    // update() bound directly and inline (defined below, with Bone).
    inline void updatePose();

private:
    bool displayEntryIndexValid() const
    {
        return _displayIndex >= 0 && static_cast<std::size_t>(_displayIndex) < _displayList.size();
    }
    pf::Ref* displayEntry() const;
    void storeDisplayEntry(pf::Ref* object);
    void refreshChildArmature();
    // Every change of the cached child armature goes through here, so the
    // armature's count of slots showing one stays right.
    void showChildArmature(Armature* child);
    void refreshOnStage();

    const std::vector<DisplayData*>* _displayDataList = nullptr;
    IDisplayBridge* _displayBridge = nullptr;
    float _originZOrder = 0.0f;
    float _tweenZOrder = 0.0f;
    bool _isDisplayOnStage = false;
    bool _isHideDisplay = false;
    float _offsetZOrder = 0.0f;
    int _displayIndex = -1;
    std::vector<pf::Ref*> _displayList;
    pf::Ref* _bridgeRef = nullptr;
    // The entry at the display index when it is an armature; kept so the
    // per-tick walk needs no type test.
    Armature* _childArmature = nullptr;
    // What the last update read beyond the pose's inputs, and whether it
    // gave the bridge's sprite its matrix.
    bool _poseOnStage = false;
    std::uint32_t _posePivotX = 0;
    std::uint32_t _posePivotY = 0;
    // The bridge's sprite holds the matrix of the last update.
    bool _transformGiven = false;
    // The armature step (Armature::getPoseStamp) whose walk of the bones
    // posed the slot, which the walk of the slots then passes over.
    std::uint64_t _posedStamp = 0;
    friend class Animation;
    friend class Armature;
};

} // namespace skeletal

#include "skeletal/Bone.h"

namespace skeletal {

inline void Slot::updatePose()
{
    const bool onStage = _isDisplayOnStage && _displayBridge;
    bool changed = notePoseInputs();
    float px = 0.0f;
    float py = 0.0f;
    std::uint32_t pxBits = 0;
    std::uint32_t pyBits = 0;
    if (onStage && _parent) {
        // Read apart from the pose's inputs: the pivot moves the matrix only on stage.
        const Point& pivot = _parent->getTweenPivot();
        px = pivot.x;
        py = -pivot.y;
        std::memcpy(&pxBits, &px, sizeof pxBits);
        std::memcpy(&pyBits, &py, sizeof pyBits);
        changed |= pxBits != _posePivotX || pyBits != _posePivotY;
        _posePivotX = pxBits;
        _posePivotY = pyBits;
    }
    if (onStage != _poseOnStage) {
        _poseOnStage = onStage;
        _posePivotX = pxBits;
        _posePivotY = pyBits;
        changed = true;
    }
    if (changed) {
        computePose();
        if (px != 0.0f || py != 0.0f) {
            const pf::AffineTransform& parentMatrix = _parent->getGlobalTransformMatrix();
            _globalTransformMatrix.tx += parentMatrix.a * px + parentMatrix.c * py;
            _globalTransformMatrix.ty += parentMatrix.b * px + parentMatrix.d * py;
        }
        ++_poseVersion;
    }
    if (!onStage) return;
    // The sprite keeps the matrix it was given: only a new matrix or a new sprite needs one.
    if (!changed && _transformGiven) return;
    _displayBridge->updateTransform(_globalTransformMatrix, _global);
    _transformGiven = true;
}

} // namespace skeletal
