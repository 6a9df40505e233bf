#pragma once
// Plays one bone's timeline inside one animation state: finds the frame the
// progress has reached, tells the bone, and tweens the pose, pivot and colour
// towards the next frame with an optional easing curve. Pooled like states.

#include "skeletal/objects/Point.h"
#include "skeletal/objects/SkelTransform.h"

#include "pf/base/Ref.h"

#include <cstdint>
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

    virtual const SkelTransform& getTransform() const { return _pose.transform; }
    virtual void setTransform(const SkelTransform& transform) { _pose.transform = transform; }
    virtual const Point& getPivot() const { return _pose.pivot; }
    virtual void setPivot(const Point& pivot) { _pose.pivot = pivot; }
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
    // All belong to the owner given.
    static void updateEach(const std::vector<TimelineState*>& states, double progress, AnimationState& owner);
    void clearInstance();

private:
    // Alpha, red, green, blue offsets, then the four multipliers.
    struct Colour {
        float offsets[4] = {0, 0, 0, 0};
        float multipliers[4] = {1, 1, 1, 1};
    };

    void setBoneColour(const TransformFrame* frame);

    // A transform and pivot side by side, so the eight numbers a tick tweens
    // are read and written as one block.
    struct Pose {
        SkelTransform transform;
        Point pivot;
    };

    // The current frame's transform and pivot, with the origin added under
    // blend: what a frame shows untweened, and where its tween starts.
    Pose frameStart(bool blend) const;
    // Keeps frameStart as the start each tick tweens from, without reading the frame.
    void takeTweenStart(bool blend);

    // The tween of the transform and pivot from the start values by factor t.
    void applyTween(double t);
    // Notes whether the state tweens within its frame on the next ticks and
    // the key of that tween; after anything that changes what it depends on
    // (a fade-in, a frame reached).
    void refreshSteady();
    // The owner's number for the key of the tween within the current frame.
    std::uint32_t numberSteadyKey() const;
    static constexpr std::uint32_t kUnnumbered = 0xFFFFFFFEu;

    Pose _pose{SkelTransform{0, 0, 0, 0, 1, 1}, Point()};
    bool _tweenActive = false;
    int _updateState = 0;
    AnimationState* _animationState = nullptr;
    Bone* _bone = nullptr;
    TransformTimeline* _timeline = nullptr;
    TransformFrame* _currentFrame = nullptr;
    std::size_t _currentFrameIndex = 0;
    double _currentFramePosition = 0.0;
    double _currentFrameDuration = 0.0;
    Pose _duration{SkelTransform{0, 0, 0, 0, 0, 0}, Point()};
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
    // In update state 1 with a current frame, tweening its transform and not
    // its colour: a tick within the frame needs only the tween factor.
    bool _steady = false;
    double _totalTime = 0.0;
    // The owner's number for all the tween factor depends on besides the
    // pass's progress (AnimationState::tweenKeyNumber), while steady.
    std::uint32_t _steadyKey = kUnnumbered;
    // Taken at each frame reached: a tick tweens from these without reading
    // the frame.
    Pose _start{SkelTransform{0, 0, 0, 0, 0, 0}, Point()};
    // The timeline's scale and offset, copied at fade-in: clip data is
    // read-only while it plays, and a tick then reads no timeline.
    double _timelineScale = 1.0;
    double _timelineOffset = 0.0;
};

} // namespace skeletal
