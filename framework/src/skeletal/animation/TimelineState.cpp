#include "skeletal/animation/TimelineState.h"

#include "skeletal/Bone.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/objects/AnimationData.h"
#include "skeletal/objects/ColorTransform.h"
#include "skeletal/objects/TransformFrame.h"
#include "skeletal/objects/TransformTimeline.h"
#include "skeletal/utils/Prefetch.h"
#include "skeletal/utils/TransformUtil.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace skeletal {

const float TimelineState::PI = 3.14159274f;
const float TimelineState::HALF_PI = 1.57079637f;
const float TimelineState::DOUBLE_PI = 6.28318548f;

std::vector<TimelineState*> TimelineState::_pool;

namespace {

// The progress just short of a loop's end, so a clip's last instant shows its last frame.
constexpr double kLastInstant = 0.99999999;

// (index + 1) % count without the division, which costs more than the rest
// of a frame step; an index past the end still wraps as the remainder does.
std::size_t nextFrameIndex(std::size_t index, std::size_t count)
{
    const std::size_t next = index + 1;
    if (next < count) return next;
    return next == count ? 0 : next % count;
}

// (from + difference * t) with the product and sum in double, stored as float.
float tween(float from, float difference, double t)
{
    return static_cast<float>(static_cast<double>(from) + static_cast<double>(difference) * t);
}

} // namespace

TimelineState* TimelineState::borrowObject()
{
    if (_pool.empty()) return new TimelineState();
    TimelineState* state = _pool.back();
    _pool.pop_back();
    state->_pooled = false;
    return state;
}

void TimelineState::returnObject(TimelineState* state)
{
    assert(state);
    if (!state) return;
    state->clearInstance();
    // A flag, not a search: a clip's end returns a state per bone to a pool of hundreds.
    if (state->_pooled) return;
    state->_pooled = true;
    _pool.push_back(state);
}

void TimelineState::clear()
{
    std::vector<TimelineState*> states;
    states.swap(_pool);
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        (*it)->_pooled = false;
        (*it)->clearInstance();
        (*it)->release();
    }
}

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
    return term * factor + value;
}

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
}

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

namespace {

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

// What the last steady tween of one pass computed, by the exact bits of what
// it depends on: a clip's timelines mostly share their scale, offset and frame
// times, so each asks for the same played time and tween factor.
struct TimelineState::SharedTween {
    bool valid = false;
    const AnimationState* state = nullptr;
    std::uint64_t scale = 0, offset = 0, totalTime = 0, position = 0, duration = 0;
    bool eased = false;
    std::uint32_t easing = 0;
    double t = 0.0;
};

bool TimelineState::updateSteady(double progress, SharedTween& shared)
{
    // Only a tween within the current frame: anything else takes update().
    // The caller has seen the update state, the frame and the tween flags.
    if (!_timeline || !_bone || !_animationState || _animationState->getBlend() != _tweenStartBlend) return false;
    // The key is all the shared values depend on besides the pass's progress.
    const std::uint64_t scale = bitsOf(_timelineScale), offset = bitsOf(_timelineOffset);
    const std::uint64_t totalTime = bitsOf(_totalTime);
    const std::uint64_t position = bitsOf(_currentFramePosition), duration = bitsOf(_currentFrameDuration);
    const bool eased = _tweenEasing.has_value();
    const std::uint32_t easing = eased ? bitsOf(*_tweenEasing) : 0;
    if (!shared.valid || shared.state != _animationState || shared.scale != scale || shared.offset != offset ||
        shared.totalTime != totalTime || shared.position != position || shared.duration != duration ||
        shared.eased != eased || shared.easing != easing) {
        const AnimationState::Phase phase =
            _animationState->phaseOf(progress, _timelineScale, _timelineOffset, _totalTime);
        const double playedTime = phase.playedTime;
        if (playedTime > _currentFramePosition + _currentFrameDuration || playedTime < _currentFramePosition)
            return false;
        double t = _animationState->frameProgress(playedTime, _currentFramePosition, _currentFrameDuration);
        if (eased) t = _animationState->easeValue(t, *_tweenEasing);
        shared = {true, _animationState, scale, offset, totalTime, position, duration, eased, easing, t};
    }
    // A shared key means the same played time, so the frame holds here too.
    const double t = shared.t;
    _transform.x = tween(_tweenStart.x, _durationTransform.x, t);
    _transform.y = tween(_tweenStart.y, _durationTransform.y, t);
    _transform.skewX = tween(_tweenStart.skewX, _durationTransform.skewX, t);
    _transform.skewY = tween(_tweenStart.skewY, _durationTransform.skewY, t);
    _transform.scaleX = tween(_tweenStart.scaleX, _durationTransform.scaleX, t);
    _transform.scaleY = tween(_tweenStart.scaleY, _durationTransform.scaleY, t);
    _pivot.x = tween(_tweenStartPivot.x, _durationPivot.x, t);
    _pivot.y = tween(_tweenStartPivot.y, _durationPivot.y, t);
    return true;
}

void TimelineState::updateEach(const std::vector<TimelineState*>& states, double progress)
{
    // The states are asked for a few steps ahead: scattered in the heap, each
    // one's first read waits on memory. A state within its frame reads
    // nothing else; one just faded in reads its timeline's first frame too.
    constexpr std::size_t kAhead = 4;
    SharedTween shared;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (i + 2 * kAhead < states.size()) prefetchWhole(states[i + 2 * kAhead]);
        if (i + kAhead < states.size()) {
            const TimelineState* ahead = states[i + kAhead];
            if (ahead && !ahead->_currentFrame) ahead->prefetch();
        }
        TimelineState* timeline = states[i];
        if (!timeline) continue;
        // The shared values are what their key gives in this pass, whatever
        // a full update between changes.
        if (timeline->_updateState == 1 && timeline->_currentFrame && timeline->_tweenTransform &&
            !timeline->_tweenColor && timeline->updateSteady(progress, shared))
            continue;
        timeline->update(progress);
    }
}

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

    _transform = SkelTransform{0, 0, 0, 0, 0, 0};
    _pivot = Point();
    _durationTransform = SkelTransform{0, 0, 0, 0, 0, 0};
    _durationPivot = Point();

    if (!timeline->getFrameList().empty()) __builtin_prefetch(timeline->getFrameList().data());
    switch (timeline->getFrameList().size()) {
    case 0:
        // A timeline without frames hides the bone's display while the clip plays.
        _bone->arriveAtFrame(nullptr, this, _animationState, false);
        _updateState = 0;
        break;
    case 1:
        _updateState = -1;
        break;
    default:
        _updateState = 1;
        break;
    }
}

void TimelineState::fadeOut()
{
    _transform.skewX = TransformUtil::formatRadian(_transform.skewX);
    _transform.skewY = TransformUtil::formatRadian(_transform.skewY);
}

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

void TimelineState::takeTweenStart(bool blend)
{
    const SkelTransform& frameTransform = _currentFrame->getTransform();
    const Point& framePivot = _currentFrame->getPivot();
    if (blend) {
        _tweenStart.x = _originTransform.x + frameTransform.x;
        _tweenStart.y = _originTransform.y + frameTransform.y;
        _tweenStart.skewX = _originTransform.skewX + frameTransform.skewX;
        _tweenStart.skewY = _originTransform.skewY + frameTransform.skewY;
        _tweenStart.scaleX = _originTransform.scaleX + frameTransform.scaleX;
        _tweenStart.scaleY = _originTransform.scaleY + frameTransform.scaleY;
        _tweenStartPivot.x = _originPivot.x + framePivot.x;
        _tweenStartPivot.y = _originPivot.y + framePivot.y;
    } else {
        _tweenStart = frameTransform;
        _tweenStartPivot = framePivot;
    }
    _tweenStartBlend = blend;
}

void TimelineState::update(double progress)
{
    if (_updateState == 0 || !_timeline || !_bone || !_animationState) return;

    if (_updateState == -1) {
        const std::vector<Frame*>& frames = _timeline->getFrameList();
        _updateState = 0;
        if (_animationState->getBlend()) {
            _transform = _originTransform;
            _pivot = _originPivot;
        } else {
            _transform = SkelTransform{0, 0, 0, 0, 0, 0};
            _pivot = Point();
        }
        _currentFrameIndex = 0;
        _currentFrame = static_cast<TransformFrame*>(frames.front());
        _tweenActive = _currentFrame->getDisplayIndex() >= 0;
        setBoneColour(_currentFrame);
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
            if (_currentFrame && !(playedTime > _currentFramePosition + _currentFrameDuration) &&
                !(playedTime < _currentFramePosition)) {
                break;
            }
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
        long long lastLoop = std::llabs(static_cast<long long>(loop)) - 1;
        std::optional<float> easing;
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
            easing = clip && clip->getTweenEasing() ? clip->getTweenEasing() : _currentFrame->getTweenEasing();
        }
        _tweenEasing = easing;

        _tweenTransform = false;
        _tweenColor = false;
        if (_tweenEasing) {
            const SkelTransform& from = _currentFrame->getTransform();
            const SkelTransform& to = next->getTransform();
            _durationTransform.x = to.x - from.x;
            _durationTransform.y = to.y - from.y;
            _durationTransform.skewX = to.skewX - from.skewX;
            _durationTransform.skewY = to.skewY - from.skewY;
            _durationTransform.scaleX = to.scaleX - from.scaleX;
            _durationTransform.scaleY = to.scaleY - from.scaleY;
            if (nextIndex == 0) {
                _durationTransform.skewX = TransformUtil::formatRadian(_durationTransform.skewX);
                _durationTransform.skewY = TransformUtil::formatRadian(_durationTransform.skewY);
            }
            _durationPivot.x = next->getPivot().x - _currentFrame->getPivot().x;
            _durationPivot.y = next->getPivot().y - _currentFrame->getPivot().y;
            _tweenTransform = _durationTransform.x != 0.0f || _durationTransform.y != 0.0f ||
                              _durationTransform.skewX != 0.0f || _durationTransform.skewY != 0.0f ||
                              _durationTransform.scaleX != 0.0f || _durationTransform.scaleY != 0.0f ||
                              _durationPivot.x != 0.0f || _durationPivot.y != 0.0f;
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
                    _durationColor.offsets[i] = -fromOffsets[i];
                    _durationColor.multipliers[i] = 1.0f - fromMultipliers[i];
                }
                _tweenColor = true;
            } else if (toColor) {
                offsets(toColor, toOffsets);
                multipliers(toColor, toMultipliers);
                for (int i = 0; i < 4; ++i) {
                    _durationColor.offsets[i] = toOffsets[i];
                    _durationColor.multipliers[i] = toMultipliers[i] - 1.0f;
                }
                _tweenColor = true;
            }
        }

        if (!_tweenTransform) {
            const SkelTransform& frameTransform = _currentFrame->getTransform();
            const Point& framePivot = _currentFrame->getPivot();
            if (_animationState->getBlend()) {
                _transform.x = _originTransform.x + frameTransform.x;
                _transform.y = _originTransform.y + frameTransform.y;
                _transform.skewX = _originTransform.skewX + frameTransform.skewX;
                _transform.skewY = _originTransform.skewY + frameTransform.skewY;
                _transform.scaleX = _originTransform.scaleX + frameTransform.scaleX;
                _transform.scaleY = _originTransform.scaleY + frameTransform.scaleY;
                _pivot.x = _originPivot.x + framePivot.x;
                _pivot.y = _originPivot.y + framePivot.y;
            } else {
                _transform = frameTransform;
                _pivot = framePivot;
            }
        }

        if (!_tweenColor) {
            if (_currentFrame->getColor()) {
                setBoneColour(_currentFrame);
            } else if (_bone->isColorChanged()) {
                _bone->updateColor(0, 0, 0, 0, 1, 1, 1, 1, false);
            }
        }

        _bone->arriveAtFrame(_currentFrame, this, _animationState, false);
    }

    if (!_tweenTransform && !_tweenColor) return;

    // A frame of no length (or a negative one) shows its end value.
    double t = _animationState->frameProgress(playedTime, _currentFramePosition, _currentFrameDuration);
    if (_tweenEasing) t = _animationState->easeValue(t, *_tweenEasing);

    if (_tweenTransform) {
        // The start sums are the floats the tween would form from the frame.
        const bool blend = _animationState->getBlend();
        if (blend != _tweenStartBlend) takeTweenStart(blend);
        _transform.x = tween(_tweenStart.x, _durationTransform.x, t);
        _transform.y = tween(_tweenStart.y, _durationTransform.y, t);
        _transform.skewX = tween(_tweenStart.skewX, _durationTransform.skewX, t);
        _transform.skewY = tween(_tweenStart.skewY, _durationTransform.skewY, t);
        _transform.scaleX = tween(_tweenStart.scaleX, _durationTransform.scaleX, t);
        _transform.scaleY = tween(_tweenStart.scaleY, _durationTransform.scaleY, t);
        _pivot.x = tween(_tweenStartPivot.x, _durationPivot.x, t);
        _pivot.y = tween(_tweenStartPivot.y, _durationPivot.y, t);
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
