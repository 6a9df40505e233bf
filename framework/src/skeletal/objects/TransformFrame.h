/*
 * Extends a frame with the pose and display state of a bone. Easing and z-order are optional, so a
 * frame can leave them unset, which differs from setting them to 0. The poses, pivot and flags are
 * held by value; the colour is a shared, reference-counted object that may be absent.
 */
#pragma once
// A bone's key: its pose (skeleton-space global and, after post-processing,
// the offset from its timeline's origin), pivot, display choice, z and colour.

#include "skeletal/objects/Frame.h"
#include "skeletal/objects/Point.h"
#include "skeletal/objects/SkelTransform.h"

#include <optional>

namespace skeletal {

class ColorTransform;

class TransformFrame final : public Frame {
public:
    TransformFrame() = default;
    ~TransformFrame() override;

    // Drops the colour and the two optional values; the poses, pivot, display index and visibility
    // stay as they were.
    void dispose() override;

    // Empty until a value is set, and again after clearTweenEasing or dispose.
    virtual std::optional<float> getTweenEasing() const { return _tweenEasing; }
    void setTweenEasing(float easing) { _tweenEasing = easing; }
    void clearTweenEasing() { _tweenEasing.reset(); }
    virtual int getTweenRotate() const { return _tweenRotate; }
    virtual void setTweenRotate(int turns) { _tweenRotate = turns; }
    virtual int getDisplayIndex() const { return _displayIndex; }
    virtual void setDisplayIndex(int index) { _displayIndex = index; }
    virtual bool getVisible() const { return _visible; }
    virtual void setVisible(bool visible) { _visible = visible; }
    virtual std::optional<int> getZOrder() const { return _zOrder; }
    void setZOrder(int zOrder) { _zOrder = zOrder; }
    void clearZOrder() { _zOrder.reset(); }
    // Returns the stored pose itself, so writing through it changes the frame.
    virtual SkelTransform& getGlobal() { return _global; }
    virtual void setGlobal(const SkelTransform& global) { _global = global; }
    virtual Point& getPivot() { return _pivot; }
    virtual void setPivot(const Point& pivot) { _pivot = pivot; }
    // Null when the frame has no colour. The pointer is borrowed and lasts only while this frame
    // or another owner retains it.
    virtual ColorTransform* getColor() const { return _color; }

    // Keeps a reference on the new colour and drops the one on the old.
    void setColor(ColorTransform* color);

    SkelTransform& getTransform() { return _transform; }
    const SkelTransform& getTransform() const { return _transform; }
    void setTransform(const SkelTransform& transform) { _transform = transform; }

private:
    std::optional<float> _tweenEasing;
    int _tweenRotate = 0;
    int _displayIndex = 0;
    bool _visible = true;
    std::optional<int> _zOrder;
    SkelTransform _global;
    SkelTransform _transform;
    Point _pivot;
    // Written only through setColor and dispose, which keep the count balanced.
    ColorTransform* _color = nullptr;
};

} // namespace skeletal
