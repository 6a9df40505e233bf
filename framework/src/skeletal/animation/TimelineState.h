#pragma once
// Plays one bone's timeline inside one animation state: finds the frame the
// progress has reached, tells the bone, and tweens the pose, pivot and colour
// towards the next frame with an optional easing curve. Pooled like states.

#include "skeletal/objects/Point.h"
#include "skeletal/objects/SkelTransform.h"

#include "pf/base/Ref.h"

#include <optional>
#include <vector>

namespace skeletal {

class AnimationState;
class Bone;
class TransformFrame;
class TransformTimeline;

// Final: timeline states only ever come from the pool, which makes plain ones.
class TimelineState final : public pf::Ref {
public:
    // pi, pi/2 and 2 pi as single-precision values.
    static const float PI;
    static const float HALF_PI;
    static const float DOUBLE_PI;

    static std::vector<TimelineState*> _pool;

    static TimelineState* borrowObject();
    static void returnObject(TimelineState* state);
    static void clear();
    // Eased value of a 0..1 progress: 1 sine out, -1 sine in, 2 sine in-out,
    // values between mix the curve with the straight line.
    static double getEaseValue(double value, float easing);

    TimelineState() = default;
    ~TimelineState() override = default;

    virtual const SkelTransform& getTransform() const { return _transform; }
    virtual void setTransform(const SkelTransform& transform) { _transform = transform; }
    virtual const Point& getPivot() const { return _pivot; }
    virtual void setPivot(const Point& pivot) { _pivot = pivot; }
    virtual bool getTweenActive() const { return _tweenActive; }
    virtual void setTweenActive(bool active) { _tweenActive = active; }

    int getUpdateState() const { return _updateState; }
    TransformFrame* getCurrentFrame() const { return _currentFrame; }

    // Asks for what an update reads first through pointers (the timeline and
    // the current frame, or the first frame before any) to be brought into
    // the cache ahead of it.
    void prefetch() const;

    void fadeIn(Bone* bone, AnimationState* animationState, TransformTimeline* timeline);
    void fadeOut();
    using pf::Ref::update;
    void update(double progress);
    // Updates each state of the list (nulls skipped) in order, asking for the
    // ones a few steps on ahead of their turn; by index and checked each time.
    static void updateEach(const std::vector<TimelineState*>& states, double progress);
    void clearInstance();

private:
    // Alpha, red, green, blue offsets, then the four multipliers.
    struct Colour {
        float offsets[4] = {0, 0, 0, 0};
        float multipliers[4] = {1, 1, 1, 1};
    };

    struct SharedTween;
    // The common tick of a state within its frame, tweening the transform
    // alone, with what an earlier state of the same pass computed when it
    // depends on the same values; false when update() must run instead. For
    // a state in update state 1 with a current frame, tweening its transform
    // and not its colour.
    bool updateSteady(double progress, SharedTween& shared);
    void setBoneColour(const TransformFrame* frame);
    // The current frame's transform and pivot as a tween starts from them,
    // with the origin added under blend: what each tick reads of the frame.
    void takeTweenStart(bool blend);

    SkelTransform _transform{0, 0, 0, 0, 1, 1};
    Point _pivot;
    bool _tweenActive = false;
    int _updateState = 0;
    AnimationState* _animationState = nullptr;
    Bone* _bone = nullptr;
    TransformTimeline* _timeline = nullptr;
    TransformFrame* _currentFrame = nullptr;
    std::size_t _currentFrameIndex = 0;
    double _currentFramePosition = 0.0;
    double _currentFrameDuration = 0.0;
    SkelTransform _durationTransform{0, 0, 0, 0, 0, 0};
    Point _durationPivot;
    Colour _durationColor;
    SkelTransform _originTransform;
    Point _originPivot;
    std::optional<float> _tweenEasing;
    bool _tweenTransform = false;
    bool _tweenColor = false;
    // Beside the flags above, in what would be padding.
    bool _pooled = false;
    // The blend flag the tween start below was taken for.
    bool _tweenStartBlend = false;
    double _totalTime = 0.0;
    // Taken at each frame reached: a tick tweens from these without reading
    // the frame.
    SkelTransform _tweenStart{0, 0, 0, 0, 0, 0};
    Point _tweenStartPivot;
    // The timeline's scale and offset, copied at fade-in: clip data is
    // read-only while it plays, and a tick then reads no timeline.
    double _timelineScale = 1.0;
    double _timelineOffset = 0.0;
};

} // namespace skeletal
