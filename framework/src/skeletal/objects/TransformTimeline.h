#pragma once
// One bone's frames within a clip, with the first pose (origin) that the
// frames are stored relative to and a phase offset within the loop.

#include "skeletal/objects/Point.h"
#include "skeletal/objects/SkelTransform.h"
#include "skeletal/objects/Timeline.h"

namespace skeletal {

class TransformTimeline final : public Timeline {
public:
    // Shared frameless timeline standing for "this clip does not animate the
    // bone"; it makes the runtime hide the bone's display. Never destroyed.
    static TransformTimeline* const HIDE_TIMELINE;

    TransformTimeline() = default;
    ~TransformTimeline() override;

    void dispose() override;

    virtual bool getTransformed() const { return _transformed; }
    virtual void setTransformed(bool transformed) { _transformed = transformed; }
    virtual SkelTransform& getOriginTransform() { return _originTransform; }
    virtual void setOriginTransform(const SkelTransform& transform) { _originTransform = transform; }
    virtual Point& getOriginPivot() { return _originPivot; }
    virtual void setOriginPivot(const Point& pivot) { _originPivot = pivot; }

    double getOffset() const { return _offset; }
    // A negative offset is moved up by one loop.
    void setOffset(double offset) { _offset = offset < 0.0 ? offset + 1.0 : offset; }

private:
    bool _transformed = false;
    SkelTransform _originTransform;
    Point _originPivot;
    double _offset = 0.0;
};

} // namespace skeletal
