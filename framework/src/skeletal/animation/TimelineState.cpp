/*
 * Advances one bone's timeline within one playback: it finds the frame the played time falls in,
 * works out the differences to the next frame and leaves the tweened transform and pivot in _pose,
 * while colours go straight to the bone. fadeIn must bind a state before update or updateEach can
 * move it; clearInstance unbinds it when it goes back to the pool. _updateState steers the work: 0
 * is idle or held, -1 a single frame still to apply, 1 a running timeline. Arriving at a frame
 * caches its span, start and differences, so later ticks inside it need just a tween factor. That
 * factor comes through memos kept in the AnimationState, which its timelines share.
 */
#include "skeletal/animation/TimelineState.h"

#include "skeletal/Bone.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/objects/AnimationData.h"
#include "skeletal/objects/ColorTransform.h"
#include "skeletal/objects/TransformFrame.h"
#include "skeletal/objects/TransformTimeline.h"
#include "skeletal/utils/TransformUtil.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skeletal {

// getEaseValue widens these floats to double, so swapping in more exact double constants would
// change eased values in their last digits.
const float TimelineState::PI = 3.14159274f;
const float TimelineState::HALF_PI = 1.57079637f;
const float TimelineState::DOUBLE_PI = 6.28318548f;

// Used as a stack: the state returned last is lent out first.
std::vector<TimelineState*> TimelineState::_pool;

namespace {

// The progress just short of a loop's end, so a clip's last instant shows its last frame.
constexpr double kLastInstant = 0.99999999;

// (index + 1) % count without the division, which costs more than the rest
// of a frame step; an index past the end still wraps as the remainder does.
std::size_t nextFrameIndex(std::size_t index, std::size_t count)
{
    // With five frames, index 2 gives 3, index 4 gives 0 and index 7 gives 8 % 5 = 3. The count
    // must not be zero, as the remainder would divide by it.
    const std::size_t next = index + 1;
    if (next < count) return next;
    return next == count ? 0 : next % count;
}

// (from + difference * t) with the product and sum in double, stored as float.
float tween(float from, float difference, double t)
{
    // Rounding to float happens once, at the end. From 10 with a difference of 4, t = 0.25 gives
    // 11. applyTween repeats this arithmetic, so the two must change together.
    return static_cast<float>(static_cast<double>(from) + static_cast<double>(difference) * t);
}

} // namespace

TimelineState* TimelineState::borrowObject()
{
    if (_pool.empty()) return new TimelineState();
    TimelineState* state = _pool.back();
    _pool.pop_back();
    // Left set, this flag would make the next returnObject skip the push, and the state would be
    // lost to the pool.
    state->_pooled = false;
    return state;
}

// A null state asserts in debug builds and is ignored otherwise. The state is cleared before the
// flag is tested, so a second return clears it again but does not list it twice.
void TimelineState::returnObject(TimelineState* state)
{
    assert(state);
    if (!state) return;
    state->clearInstance();
    // A flag, not a search: a clip's end returns a state per bone to a pool of hundreds.
    if (state->_pooled) return;
    // Listed twice, one state would be lent to two bones at once.
    state->_pooled = true;
    _pool.push_back(state);
}

void TimelineState::clear()
{
    std::vector<TimelineState*> states;
    // The pool is emptied before the loop, so nothing that runs during a release can change the
    // list being walked.
    states.swap(_pool);
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        (*it)->_pooled = false;
        (*it)->clearInstance();
        (*it)->release();
    }
}

// Adds to the linear value a share of its distance to a curve. Above 1 the curve is an S-shaped
// cosine with share easing - 1, from 0 to 1 a sine that starts fast, below 0 a cosine that starts
// slowly. For value 0.5, easing 1 gives about 0.707, easing 0.5 about 0.604 and easing -1 about
// 0.293. Easing 0 returns the value unchanged.
double TimelineState::getEaseValue(double value, float easing)
{
    double term = 0.0;
    double factor = 0.0;
    if (easing > 1.0f) {
        term = 0.5 * (1.0 - std::cos(value * static_cast<double>(PI))) - value;
        factor = static_cast<double>(easing) - 1.0;
    } else if (easing > 0.0f) {
        term = std::sin(value * static_cast<double>(HALF_PI)) - value;
        factor = easing;
    } else if (easing < 0.0f) {
        term = 1.0 - std::cos(value * static_cast<double>(HALF_PI)) - value;
        factor = -static_cast<double>(easing);
    }
    // At values 0 and 1 the term is zero but for rounding, so eased tweens still start and end on
    // their frames.
    return term * factor + value;
}

// fadeIn does not touch the current frame or its index, so this reset is what lets a reused state
// begin at its first frame. With the pointers null and _updateState 0, update() returns at once.
void TimelineState::clearInstance()
{
    _updateState = 0;
    _animationState = nullptr;
    _bone = nullptr;
    _timeline = nullptr;
    _currentFrame = nullptr;
    _currentFrameIndex = 0;
    _originTransform = SkelTransform();
    _originPivot = Point();
    _steady = false;
    _steadyKey = kUnnumbered;
}

namespace {

// Keys are compared by bits, so 0.0 and -0.0 count as different and a NaN matches itself. memcpy
// is the defined way to read them; a pointer cast would break the aliasing rules.
std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// These are hints and change no result. The second branch reads the frame list itself to get the
// first address, which is why fadeIn asks for that list's storage beforehand.
void TimelineState::prefetch() const
{
    if (_currentFrame) {
        __builtin_prefetch(_timeline);
        __builtin_prefetch(_currentFrame);
    } else if (_timeline && !_timeline->getFrameList().empty()) {
        // A state just faded in: its clip's frames have not been read for a while.
        __builtin_prefetch(_timeline->getFrameList().front());
    }
}

void TimelineState::refreshSteady()
{
    // Steady means a tick inside the current frame may skip update() and just call applyTween. A
    // colour tween rules it out, because the bone has to be given new colours each tick.
    _steady = _updateState == 1 && _currentFrame && _tweenTransform && !_tweenColor && _timeline && _bone &&
              _animationState;
    // Numbered at the first tick that tweens: a clip switched to reaches a
    // frame on every timeline at once.
    _steadyKey = kUnnumbered;
}

// Two states with equal numbers get the same tween factor for the same progress. Numbers are
// handed out by the owning playback and mean nothing to another one.
std::uint32_t TimelineState::numberSteadyKey() const
{
    // Bit 32 of the last word marks that an easing is set, which keeps an easing of 0, whose own
    // bits are all zero, apart from no easing at all.
    const AnimationState::TweenKey key{{bitsOf(_timelineScale), bitsOf(_timelineOffset), bitsOf(_totalTime),
                                        bitsOf(_currentFramePosition), bitsOf(_currentFrameDuration),
                                        _tweenEasing ? (std::uint64_t{1} << 32 | bitsOf(*_tweenEasing)) : 0u}};
    return _animationState->tweenKeyNumber(key);
}

// Sets the whole pose to start plus difference times t. It reads nothing of the frame, so _start
// and _duration must already belong to the current one.
void TimelineState::applyTween(double t)
{
    // Each value as tween() forms it: the product and sum in double, stored
    // as float; two at a time where the machine has the instructions.
    static_assert(sizeof(Pose) == 8 * sizeof(float), "a pose is eight packed floats");
    float from[8], difference[8], out[8];
    // The eight floats are handled as a plain array, so start, difference and pose must keep their
    // fields in the same order.
    std::memcpy(from, &_start, sizeof from);
    std::memcpy(difference, &_duration, sizeof difference);
#if defined(__SSE2__)
    const __m128d factor = _mm_set1_pd(t);
    // Each round takes four floats: the lower two are widened directly, the upper two are first
    // moved down. The loads are unaligned because a local float array need not sit on a 16-byte
    // boundary.
    for (int i = 0; i < 8; i += 4) {
        const __m128 f = _mm_loadu_ps(from + i);
        const __m128 d = _mm_loadu_ps(difference + i);
        const __m128d low = _mm_add_pd(_mm_cvtps_pd(f), _mm_mul_pd(_mm_cvtps_pd(d), factor));
        const __m128d high =
            _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(f, f)), _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(d, d)), factor));
        // Each conversion back leaves two floats in the lower half, and the move joins the two
        // halves in their old order.
        _mm_storeu_ps(out + i, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
    }
#else
    for (int i = 0; i < 8; ++i) out[i] = tween(from[i], difference[i], t);
#endif
    std::memcpy(&_pose, out, sizeof out);
}

// Does what calling update(progress) on each entry in list order would do, skipping nulls. It
// tries the cheapest way first: the factor of an earlier state, then one worked out through the
// owner's memos, then a full update().
void TimelineState::updateEach(const std::vector<TimelineState*>& states, double progress, AnimationState& owner)
{
    // A state within its frame needs only its tween factor, which the state
    // before it in the pass mostly worked out from the same values: the
    // owner numbers the key of all the factor depends on besides the
    // progress, so the same number gives what the computation would. A full
    // update between changes none of that.
    const bool blend = owner.getBlend();
    std::uint32_t sharedKey = AnimationState::kNoTweenKey;
    double sharedT = 0.0;
    // A state just faded in (a clip switched to) reads its timeline's first
    // frame, which has not been read for a while: asked for a few steps ahead.
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < states.size(); ++i) {
        // With ten states, step 0 asks for state 4 and step 5 for state 9; the first four are not
        // asked for.
        if (i + kAhead < states.size()) {
            const TimelineState* ahead = states[i + kAhead];
            if (ahead && !ahead->_currentFrame) ahead->prefetch();
        }
        TimelineState* timeline = states[i];
        if (!timeline) continue;
        // The owner must match because key numbers are its own. A changed blend setting goes to
        // update(), which takes the start values again.
        if (timeline->_steady && timeline->_animationState == &owner && timeline->_tweenStartBlend == blend) {
            if (timeline->_steadyKey == kUnnumbered) timeline->_steadyKey = timeline->numberSteadyKey();
            // Equal numbers also mean the same frame span, and the state that set sharedT was
            // found inside it, so the range needs no second test. kNoTweenKey is excluded because
            // states with different inputs can carry it.
            if (timeline->_steadyKey == sharedKey && sharedKey != AnimationState::kNoTweenKey) {
                timeline->applyTween(sharedT);
                continue;
            }
            const AnimationState::Phase phase =
                owner.phaseOf(progress, timeline->_timelineScale, timeline->_timelineOffset, timeline->_totalTime);
            const double playedTime = phase.playedTime;
            const double position = timeline->_currentFramePosition;
            const double duration = timeline->_currentFrameDuration;
            // Both ends belong to the frame: at position 1.0 with duration 0.5, a time of 1.5
            // still stays and gives progress 1. update() uses the same test, and the two must
            // agree.
            if (!(playedTime > position + duration) && !(playedTime < position)) {
                double t = owner.frameProgress(playedTime, position, duration);
                if (timeline->_tweenEasing) t = owner.easeValue(t, *timeline->_tweenEasing);
                sharedKey = timeline->_steadyKey;
                sharedT = t;
                timeline->applyTween(t);
                continue;
            }
        }
        // Reached when a state is not steady, has left its frame or was started under another
        // blend setting.
        timeline->update(progress);
    }
}

// The playback and the timeline must not be null, and the playback's total time must already be
// set. Total time, scale and offset are copied here, so later changes to them are not seen until
// the next fadeIn.
void TimelineState::fadeIn(Bone* bone, AnimationState* animationState, TransformTimeline* timeline)
{
    _bone = bone;
    _animationState = animationState;
    _timeline = timeline;
    _originTransform = timeline->getOriginTransform();
    _originPivot = timeline->getOriginPivot();
    _tweenTransform = false;
    _tweenColor = false;
    _totalTime = animationState->getTotalTime();
    _timelineScale = timeline->getScale();
    _timelineOffset = timeline->getOffset();

    _pose.transform = SkelTransform{0, 0, 0, 0, 0, 0};
    _pose.pivot = Point();
    _duration.transform = SkelTransform{0, 0, 0, 0, 0, 0};
    _duration.pivot = Point();

    if (!timeline->getFrameList().empty()) __builtin_prefetch(timeline->getFrameList().data());

    switch (timeline->getFrameList().size()) {
    case 0:
        // A timeline without frames hides the bone's display while the clip plays.
        _bone->arriveAtFrame(nullptr, this, _animationState, false);
        _updateState = 0;
        break;
    case 1:
        // A single frame has nothing to tween to, so the next update() applies it once and then
        // goes idle.
        _updateState = -1;
        break;
    default:
        _updateState = 1;
        break;
    }
    // Not tweening yet, so not steady: its first frame is still to reach.
    _steady = false;
    // A number from an earlier playback could equal one of this playback by chance and pass on a
    // wrong factor.
    _steadyKey = kUnnumbered;
}

// Tweening adds a difference to a start angle, so the skews can run past a turn. Just the present
// pose is changed; another tween step would form it afresh from _start and _duration.
void TimelineState::fadeOut()
{
    _pose.transform.skewX = TransformUtil::formatRadian(_pose.transform.skewX);
    _pose.transform.skewY = TransformUtil::formatRadian(_pose.transform.skewY);
}

// A frame without a colour gives the neutral one, offsets 0 and multipliers 1, with the last
// argument false. A frame with a colour passes true even if its values are neutral.
void TimelineState::setBoneColour(const TransformFrame* frame)
{
    if (const ColorTransform* color = frame->getColor()) {
        _bone->updateColor(color->getAlphaOffset(), color->getRedOffset(), color->getGreenOffset(),
                           color->getBlueOffset(), color->getAlphaMultiplier(), color->getRedMultiplier(),
                           color->getGreenMultiplier(), color->getBlueMultiplier(), true);
    } else {
        _bone->updateColor(0, 0, 0, 0, 1, 1, 1, 1, false);
    }
}

// With blending, the timeline's origin is added to the frame: origin x 10 and frame x 3 give 13,
// against 3 without. Scales are added too, not multiplied. A current frame must be set.
TimelineState::Pose TimelineState::frameStart(bool blend) const
{
    const SkelTransform& frameTransform = _currentFrame->getTransform();
    const Point& framePivot = _currentFrame->getPivot();
    if (!blend) return Pose{frameTransform, framePivot};
    Pose start;
    start.transform.x = _originTransform.x + frameTransform.x;
    start.transform.y = _originTransform.y + frameTransform.y;
    start.transform.skewX = _originTransform.skewX + frameTransform.skewX;
    start.transform.skewY = _originTransform.skewY + frameTransform.skewY;
    start.transform.scaleX = _originTransform.scaleX + frameTransform.scaleX;
    start.transform.scaleY = _originTransform.scaleY + frameTransform.scaleY;
    start.pivot.x = _originPivot.x + framePivot.x;
    start.pivot.y = _originPivot.y + framePivot.y;
    return start;
}

// _duration needs no such renewal, since the origin cancels out of a difference: (10 + 7) - (10 +
// 3) is 7 - 3.
void TimelineState::takeTweenStart(bool blend)
{
    _start = frameStart(blend);
    _tweenStartBlend = blend;
}

// Runs in three steps: find the frame for the time, prepare the tween if the frame changed, then
// apply the tween factor. A tick that stays in a frame without a tween does the first step and
// returns.
void TimelineState::update(double progress)
{
    if (_updateState == 0 || !_timeline || !_bone || !_animationState) return;

    if (_updateState == -1) {
        const std::vector<Frame*>& frames = _timeline->getFrameList();
        // Cleared first so this branch runs once per fadeIn and refreshSteady finds the state not
        // steady.
        _updateState = 0;
        if (_animationState->getBlend()) {
            // The pose is the origin alone; the frame's own transform is not added.
            _pose.transform = _originTransform;
            _pose.pivot = _originPivot;
        } else {
            _pose.transform = SkelTransform{0, 0, 0, 0, 0, 0};
            _pose.pivot = Point();
        }
        _currentFrameIndex = 0;
        _currentFrame = static_cast<TransformFrame*>(frames.front());
        _tweenActive = _currentFrame->getDisplayIndex() >= 0;
        setBoneColour(_currentFrame);
        refreshSteady();
        _bone->arriveAtFrame(_currentFrame, this, _animationState, false);
        return;
    }

    const double scale = _timelineScale;
    const AnimationState::Phase phase = _animationState->phaseOf(progress, scale, _timelineOffset, _totalTime);
    const int loops = phase.loops;
    const double playedTime = phase.playedTime;

    bool arrived = false;
    // Most ticks stay in the current frame and read nothing of the timeline.
    if (!_currentFrame || playedTime > _currentFramePosition + _currentFrameDuration ||
        playedTime < _currentFramePosition) {
        const std::vector<Frame*>& frames = _timeline->getFrameList();
        // One lap of the list finds the frame; a time no frame covers stops after it.
        for (std::size_t steps = 0; steps <= frames.size(); ++steps) {
            // Frames are walked forwards even when the time has gone back, as at a new loop: past
            // the last one the walk goes on at frame 0. If none of three frames covers the time, a
            // state without a frame visits 0, 1, 2 and 0 again and stays there.
            if (_currentFrame && !(playedTime > _currentFramePosition + _currentFrameDuration) &&
                !(playedTime < _currentFramePosition)) {
                break;
            }
            // Frames passed over are reported with true, the one landed on with false further
            // down. A jump from frame 0 to 3 reports 1 and 2 here, then 3.
            if (arrived) _bone->arriveAtFrame(_currentFrame, this, _animationState, true);
            arrived = true;
            _currentFrameIndex = _currentFrame ? nextFrameIndex(_currentFrameIndex, frames.size()) : 0;
            _currentFrame = static_cast<TransformFrame*>(frames[_currentFrameIndex]);
            _currentFrameDuration = _currentFrame->getDuration();
            _currentFramePosition = _currentFrame->getPosition();
        }
    }

    if (arrived) {
        const std::vector<Frame*>& frames = _timeline->getFrameList();
        _tweenActive = _currentFrame->getDisplayIndex() >= 0;
        std::size_t nextIndex = nextFrameIndex(_currentFrameIndex, frames.size());
        auto* next = static_cast<TransformFrame*>(frames[nextIndex]);

        int loop = _animationState->getLoop();
        // Loops count from 0, so a loop setting of 3 gives 2 and -1 gives 0. Widening first
        // matters because the absolute value of the smallest int does not fit an int.
        long long lastLoop = std::llabs(static_cast<long long>(loop)) - 1;
        std::optional<float> easing;
        // The sum turns the frame's end into the clip's progress. A last frame ending at 1.0 of a
        // clip of length 1, in loop 0 with scale 1 and offset 0, gives 1 and is held; with scale
        // 0.5 it gives 0.5 and tweens on towards frame 0. A loop setting of 0 does not hold.
        if (nextIndex == 0 && loop != 0 && _animationState->getLoopCount() >= lastLoop &&
            ((_currentFramePosition + _currentFrameDuration) / _totalTime + loops - _timelineOffset) * scale >
                kLastInstant) {
            // Last frame of the last loop: hold it.
            _updateState = 0;
        } else if (_currentFrame->getDisplayIndex() < 0 || next->getDisplayIndex() < 0 ||
                   !_animationState->getTweenEnabled()) {
            // No tweening into or out of a hidden display.
        } else {
            AnimationData* clip = _animationState->getClip();
            // An easing set on the clip wins over the frame's own. With neither, the frame keeps
            // its pose until the next one is reached.
            easing = clip && clip->getTweenEasing() ? clip->getTweenEasing() : _currentFrame->getTweenEasing();
        }
        _tweenEasing = easing;

        _tweenTransform = false;
        _tweenColor = false;
        if (_tweenEasing) {
            const SkelTransform& from = _currentFrame->getTransform();
            const SkelTransform& to = next->getTransform();
            _duration.transform.x = to.x - from.x;
            _duration.transform.y = to.y - from.y;
            _duration.transform.skewX = to.skewX - from.skewX;
            _duration.transform.skewY = to.skewY - from.skewY;
            _duration.transform.scaleX = to.scaleX - from.scaleX;
            _duration.transform.scaleY = to.scaleY - from.scaleY;
            // Just the step from the last frame to the first is normalised. Between other frames a
            // difference of, say, 7 radians is kept, so a bone can turn more than once.
            if (nextIndex == 0) {
                _duration.transform.skewX = TransformUtil::formatRadian(_duration.transform.skewX);
                _duration.transform.skewY = TransformUtil::formatRadian(_duration.transform.skewY);
            }
            _duration.pivot.x = next->getPivot().x - _currentFrame->getPivot().x;
            _duration.pivot.y = next->getPivot().y - _currentFrame->getPivot().y;
            // If nothing differs, the pose is set once below and later ticks skip the arithmetic.
            _tweenTransform = _duration.transform.x != 0.0f || _duration.transform.y != 0.0f ||
                              _duration.transform.skewX != 0.0f || _duration.transform.skewY != 0.0f ||
                              _duration.transform.scaleX != 0.0f || _duration.transform.scaleY != 0.0f ||
                              _duration.pivot.x != 0.0f || _duration.pivot.y != 0.0f;
            if (_tweenTransform) takeTweenStart(_animationState->getBlend());

            const ColorTransform* fromColor = _currentFrame->getColor();
            const ColorTransform* toColor = next->getColor();
            auto offsets = [](const ColorTransform* c, float out[4]) {
                out[0] = c->getAlphaOffset();
                out[1] = c->getRedOffset();
                out[2] = c->getGreenOffset();
                out[3] = c->getBlueOffset();
            };
            auto multipliers = [](const ColorTransform* c, float out[4]) {
                out[0] = c->getAlphaMultiplier();
                out[1] = c->getRedMultiplier();
                out[2] = c->getGreenMultiplier();
                out[3] = c->getBlueMultiplier();
            };
            float fromOffsets[4], fromMultipliers[4], toOffsets[4], toMultipliers[4];
            if (fromColor && toColor) {
                offsets(fromColor, fromOffsets);
                multipliers(fromColor, fromMultipliers);
                offsets(toColor, toOffsets);
                multipliers(toColor, toMultipliers);
                for (int i = 0; i < 4; ++i) {
                    _durationColor.offsets[i] = toOffsets[i] - fromOffsets[i];
                    _durationColor.multipliers[i] = toMultipliers[i] - fromMultipliers[i];
                    if (_durationColor.offsets[i] != 0.0f || _durationColor.multipliers[i] != 0.0f) _tweenColor = true;
                }
            } else if (fromColor) {
                offsets(fromColor, fromOffsets);
                multipliers(fromColor, fromMultipliers);
                for (int i = 0; i < 4; ++i) {
                    // Without a colour on the next frame the tween runs to neutral: a multiplier
                    // of 0.25 gets a difference of 0.75 and ends at 1.
                    _durationColor.offsets[i] = -fromOffsets[i];
                    _durationColor.multipliers[i] = 1.0f - fromMultipliers[i];
                }
                _tweenColor = true;
            } else if (toColor) {
                offsets(toColor, toOffsets);
                multipliers(toColor, toMultipliers);
                for (int i = 0; i < 4; ++i) {
                    // Here the tween starts from neutral: a target multiplier of 0.25 gives -0.75,
                    // so halfway the bone gets 1 - 0.375 = 0.625.
                    _durationColor.offsets[i] = toOffsets[i];
                    _durationColor.multipliers[i] = toMultipliers[i] - 1.0f;
                }
                _tweenColor = true;
            }
        }

        if (!_tweenTransform) _pose = frameStart(_animationState->getBlend());

        if (!_tweenColor) {
            // Without a colour tween the colour is set once, on arrival. The bone is reset to
            // neutral just when an earlier colour is still on it.
            if (_currentFrame->getColor()) {
                setBoneColour(_currentFrame);
            } else if (_bone->isColorChanged()) {
                _bone->updateColor(0, 0, 0, 0, 1, 1, 1, 1, false);
            }
        }

        // Has to follow the choices above, since it reads _updateState and both tween flags.
        refreshSteady();
        _bone->arriveAtFrame(_currentFrame, this, _animationState, false);
    }

    if (!_tweenTransform && !_tweenColor) return;

    // A frame of no length (or a negative one) shows its end value.
    double t = _animationState->frameProgress(playedTime, _currentFramePosition, _currentFrameDuration);
    if (_tweenEasing) t = _animationState->easeValue(t, *_tweenEasing);

    if (_tweenTransform) {
        // The start sums are the floats the tween would form from the frame.
        const bool blend = _animationState->getBlend();
        // Blending can be switched while a frame is playing; the old start would then wrongly
        // include or lack the origin.
        if (blend != _tweenStartBlend) takeTweenStart(blend);
        applyTween(t);
    }

    if (_tweenColor) {
        float channelOffsets[4];
        float channelMultipliers[4];
        if (const ColorTransform* color = _currentFrame->getColor()) {
            const float offsets[4] = {color->getAlphaOffset(), color->getRedOffset(), color->getGreenOffset(),
                                      color->getBlueOffset()};
            const float multipliers[4] = {color->getAlphaMultiplier(), color->getRedMultiplier(),
                                          color->getGreenMultiplier(), color->getBlueMultiplier()};
            for (int i = 0; i < 4; ++i) {
                channelOffsets[i] = tween(offsets[i], _durationColor.offsets[i], t);
                channelMultipliers[i] = tween(multipliers[i], _durationColor.multipliers[i], t);
            }
        } else {
            for (int i = 0; i < 4; ++i) {
                // A frame without a colour starts from offset 0, so the difference times t is the
                // whole value.
                channelOffsets[i] = static_cast<float>(_durationColor.offsets[i] * t);
                channelMultipliers[i] = tween(1.0f, _durationColor.multipliers[i], t);
            }
        }
        _bone->updateColor(channelOffsets[0], channelOffsets[1], channelOffsets[2], channelOffsets[3],
                           channelMultipliers[0], channelMultipliers[1], channelMultipliers[2], channelMultipliers[3],
                           true);
    }
}

} // namespace skeletal
