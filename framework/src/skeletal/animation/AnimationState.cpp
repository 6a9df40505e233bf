/*
 * Plays one clip on one armature: a step turns elapsed time into loop progress, passes it to a
 * timeline state per animated bone, reports the clip frames reached and moves the fade weight. A
 * state is borrowed from a shared pool, bound to armature and clip by fadeIn, then stepped with
 * advanceTime until that returns true at the end of a fade-out. Resolved clip timelines and
 * timeline states sit in two lists matched index for index. The armature's bone list version tells
 * when these, and a third list ordered by bone, are out of date. A mixing table, if present,
 * limits which bones are animated.
 */
#include "skeletal/animation/AnimationState.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/TimelineState.h"
#include "skeletal/events/AnimationEvent.h"
#include "skeletal/objects/AnimationData.h"
#include "skeletal/objects/Frame.h"
#include "skeletal/objects/TransformTimeline.h"

#include "pf/base/Log.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace skeletal {

// Cleared states waiting for reuse. Each entry holds the reference that clear() releases.
std::vector<AnimationState*> AnimationState::_pool;

namespace {

// Keeps the teardown from being registered on every borrow.
bool s_poolTeardownRegistered = false;

// Pools outlive any one armature; between tests they are emptied like the platform's singletons.
void registerPoolTeardown()
{
    if (s_poolTeardownRegistered) return;
    s_poolTeardownRegistered = true;
    pf::SingletonRegistry::add(&AnimationState::_pool, pf::SingletonRegistry::kCaches, [] {
        // Dropped so that the next borrow after a teardown registers again.
        s_poolTeardownRegistered = false;
        AnimationState::clear();
    });
}

// (index + 1) % count without the division; an index past the end still
// wraps as the remainder does.
std::size_t nextFrameIndex(std::size_t index, std::size_t count)
{
    // With count 3, index 1 gives 2, index 2 gives 0, and index 7, past the end, gives 8 % 3 = 2.
    const std::size_t next = index + 1;
    if (next < count) return next;
    return next == count ? 0 : next % count;
}

// Truncation toward zero that stays defined for any double.
int wholeNumber(double value)
{
    if (std::isnan(value)) return 0;
    // Converting an out-of-range double to int is undefined in C++, so the limits are tested
    // before the cast: 3e9 gives 2147483647, while -1.7 passes through and gives -1.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

// A reused state comes back cleared, with no armature or clip and disabled, so it does nothing
// until fadeIn sets it up.
AnimationState* AnimationState::borrowObject()
{
    registerPoolTeardown();
    if (_pool.empty()) return new AnimationState();
    AnimationState* state = _pool.back();
    _pool.pop_back();
    return state;
}

// Takes the caller's reference into the pool. The state must not be used by the caller afterwards,
// since the next borrow may hand it out.
void AnimationState::returnObject(AnimationState* state)
{
    assert(state);
    if (!state) return;
    state->clearInstance();
    // A state listed twice would be handed to two borrowers, so a second return adds nothing.
    if (std::find(_pool.begin(), _pool.end(), state) == _pool.end()) _pool.push_back(state);
}

// Swaps the pool into a local list first, so the pool is already empty while the states are
// released.
void AnimationState::clear()
{
    std::vector<AnimationState*> states;
    states.swap(_pool);
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        (*it)->clearInstance();
        (*it)->release();
    }
    // Comes last because clearing a state gives its timeline states back to their own pool, which
    // is emptied here.
    TimelineState::clear();
}

// A state destroyed while still bound gives its timeline states back first.
AnimationState::~AnimationState()
{
    clearInstance();
}

// Pairs each of the clip's timelines with a bone and that bone's index, in the clip's order.
// Timelines whose bone is not in the armature are left out. An entry points at the name held by
// the clip and does not copy it, so the clip must outlive the result.
void AnimationState::resolveClipTimelines(const Armature& armature, const AnimationData& clip,
                                          std::vector<ClipTimeline>& out)
{
    out.clear();
    const std::vector<Bone*>& bones = armature.getBones();
    for (const auto& entry : clip.getTimelines()) {
        // The first bone of that name, as a lookup by name finds it.
        for (std::size_t i = 0; i < bones.size(); ++i) {
            if (bones[i]->getName() != entry.first) continue;
            out.push_back({&entry.first, entry.second, bones[i], i});
            break;
        }
    }
}

std::size_t AnimationState::getTimelineStateCount() const
{
    return _timelineStateCount;
}

// Returns the list's size when the name is absent, which callers test as "not found".
std::size_t AnimationState::clipTimelineIndex(const std::string& boneName) const
{
    for (std::size_t i = 0; i < _clipTimelines.size(); ++i) {
        if (*_clipTimelines[i].name == boneName) return i;
    }
    return _clipTimelines.size();
}

TimelineState* AnimationState::getTimelineState(const std::string& boneName) const
{
    std::size_t index = clipTimelineIndex(boneName);
    return index < _timelineStates.size() ? _timelineStates[index] : nullptr;
}

// Null for an index past the bone list as well as for a bone this state does not animate.
TimelineState* AnimationState::getTimelineStateAt(std::size_t boneIndex)
{
    const std::vector<TimelineState*>& timelines = getTimelinesByBone();
    return boneIndex < timelines.size() ? timelines[boneIndex] : nullptr;
}

// Gives one slot per bone, in bone order, null where this state has no timeline. The list is
// cached and rebuilt after a timeline state is added or removed, or when the bone list's version
// or size changes. The returned reference is to the cache itself, so a later call may rewrite its
// contents.
const std::vector<TimelineState*>& AnimationState::getTimelinesByBone()
{
    if (!_armature) {
        _timelineByBone.clear();
        _timelineByBoneValid = false;
        return _timelineByBone;
    }
    const std::vector<Bone*>& bones = _armature->getBones();
    if (!_timelineByBoneValid || _timelineByBoneVersion != _armature->getBoneListVersion() ||
        _timelineByBone.size() != bones.size()) {
        _timelineByBone.assign(bones.size(), nullptr);
        // The stored indices are right just for the bone list version they were resolved against;
        // otherwise each bone is searched for by pointer.
        const bool indicesHold = _clipTimelinesVersion == _armature->getBoneListVersion();
        for (std::size_t i = 0; i < _clipTimelines.size(); ++i) {
            if (!_timelineStates[i]) continue;
            const ClipTimeline& entry = _clipTimelines[i];
            std::size_t at = entry.boneIndex;
            if (!indicesHold)
                at = static_cast<std::size_t>(std::find(bones.begin(), bones.end(), entry.bone) - bones.begin());
            // A bone that has left the armature gives an index equal to the size, or finds another
            // bone at its old index; its timeline state is then skipped.
            if (at < bones.size() && bones[at] == entry.bone) _timelineByBone[at] = _timelineStates[i];
        }
        _timelineByBoneVersion = _armature->getBoneListVersion();
        _timelineByBoneValid = true;
    }
    return _timelineByBone;
}

double AnimationState::computeEaseValue(double progress, float easing)
{
    return TimelineState::getEaseValue(progress, easing);
}

// Splits progress into whole loops and a time within the clip, after a timeline's own scale and
// offset. Progress 2.5 with scale 2 and offset 0.25 gives 1.25 + 0.25 = 1.5: one loop and half of
// totalTime. A scale of zero avoids the division and counts as progress 1.
AnimationState::Phase AnimationState::computePhase(double progress, double scale, double offset, double totalTime)
{
    // The progress just short of a loop's end, so a clip's last instant shows its last frame.
    constexpr double kLastInstant = 0.99999999;
    double p = scale == 0.0 ? 1.0 : progress / scale;
    if (p == 1.0) p = kLastInstant;
    p += offset;
    int loops = wholeNumber(p);
    p -= loops;
    return {loops, totalTime * p};
}

// Gives equal keys the same number, which is the key's index in _tweenKeys. Numbers therefore hold
// until the table is cleared by fadeIn or clearInstance. Once the table is full, a new key gets
// kNoTweenKey while those already stored are still found.
std::uint32_t AnimationState::numberTweenKey(const TweenKey& key)
{
    for (std::size_t i = 0; i < _tweenKeys.size(); ++i) {
        if (!sameTweenKey(_tweenKeys[i], key)) continue;
        _lastTweenKey = i;
        return static_cast<std::uint32_t>(i);
    }
    if (_tweenKeys.size() >= kTweenKeysKept) return kNoTweenKey;
    _lastTweenKey = _tweenKeys.size();
    _tweenKeys.push_back(key);
    return static_cast<std::uint32_t>(_lastTweenKey);
}

// Queues the event on the armature instead of calling listeners here, and creates none when nobody
// listens for the type.
void AnimationState::raise(const std::string& type)
{
    if (!_armature || !_armature->listensFor(type)) return;
    auto* event = new AnimationEvent(type);
    event->setAnimationState(this);
    _armature->queueEvent(event);
}

// Sets every playback and fade field afresh, because a pooled state still carries values from its
// last use. The timelines are bound last, since their fade-in receives this state and must find it
// set up.
void AnimationState::fadeIn(Armature* armature, AnimationData* clip, float fadeInTime, double timeScale, int loop,
                            unsigned int layer, bool displayControl, bool pauseBeforeFadeInComplete)
{
    _armature = armature;
    _clip = clip;
    _layer = layer;
    // Before the timelines fade in and number their keys.
    _tweenKeys.clear();
    _name = clip->getName();
    _totalTime = clip->getDuration();

    // Duration times frame rate, rounded: 0.05 seconds at 24 frames per second is 1.2, so 1 frame.
    double frames = std::round(clip->getDuration() * static_cast<double>(clip->getFrameRate()));
    if (frames < 2.0) {
        // A clip of at most one frame starts at its end.
        _timeScale = 1.0;
        _currentTime = _totalTime;
        // Zero, which otherwise repeats without completing, becomes a single pass. Any negative
        // count becomes -1 and keeps its meaning of fading out on completion.
        _loop = loop < 0 ? -1 : 1;
    } else {
        _timeScale = timeScale;
        _currentTime = 0.0;
        _loop = loop;
    }

    _pauseBeforeFadeInComplete = pauseBeforeFadeInComplete;
    // Fades are measured in _currentTime, which runs at _timeScale. A fade of 0.2 at scale 2 is
    // stored as 0.4 and still ends after 0.2 of passed time.
    _fadeInTime = fadeInTime * _timeScale;

    // -1 marks that START has not been raised yet.
    _loopCount = -1;
    // 1 while fading in, -1 while fading out, 0 once the weight has settled.
    _fadeState = 1;
    _fadeOutBeginTime = 0.0;
    _fadeOutWeight.reset();
    _fadeWeight = 0.0;
    _displayControl = displayControl;
    _isPlaying = true;
    _isComplete = false;
    _fadeIn = true;
    _fadeOut = false;
    _weight = 1.0f;
    _blend = true;
    _enabled = true;
    _tweenEnabled = true;

    rebindClipTimelines();
    updateTimelineStates();
}

// Starts from the weight reached so far, so a state interrupted halfway through its fade-in goes
// down from 0.5 without a jump. A second call is ignored, as it would restart the fade. With pause
// the clip stands still, but _currentTime goes on and the fade with it.
void AnimationState::fadeOut(double fadeOutTime, bool pause)
{
    if (_fadeOutWeight) return;
    _fadeState = -1;
    _fadeOutWeight = static_cast<float>(_fadeWeight);
    _fadeOutTime = fadeOutTime * _timeScale;
    _fadeOutBeginTime = _currentTime;
    _isPlaying = !pause;
    _fadeOut = true;
    _displayControl = false;
    for (TimelineState* timeline : _timelineStates) {
        if (timeline) timeline->fadeOut();
    }
    _enabled = true;
}

// Returns true just in the step where a fade-out ends. The order matters: pending fade events,
// then time, clip progress, fade weight and finally completion, so the timelines are still updated
// in the step that completes the clip.
bool AnimationState::advanceTime(float passedTime)
{
    if (!_enabled) return false;

    if (_fadeIn) {
        _fadeIn = false;
        raise(AnimationEvent::FADE_IN);
    }
    if (_fadeOut) {
        _fadeOut = false;
        raise(AnimationEvent::FADE_OUT);
    }

    // Runs even while the clip is paused, since the fades read this time.
    _currentTime += passedTime * _timeScale;

    bool completesNow = false;
    if (_isPlaying && !_isComplete) {
        double progress;
        int loops;
        // Shows the clip's first instant once and then holds it until the fade-in ends. _loopCount
        // stays -1, so START waits until the clip really plays.
        if (_pauseBeforeFadeInComplete) {
            _pauseBeforeFadeInComplete = false;
            _isPlaying = false;
            progress = 0.0;
            loops = 0;
        } else {
            // A clip without duration counts as played through.
            progress = _totalTime > 0.0 ? _currentTime / _totalTime : 1.0;
            loops = wholeNumber(progress);
            // Compares whole loops, so a long step that crosses several loop ends raises one event
            // for them.
            if (loops != _loopCount) {
                if (_loopCount == -1) raise(AnimationEvent::START);
                _loopCount = loops;
                if (_loopCount != 0) {
                    long long count = _loopCount;
                    long long loop = _loop;
                    // Squaring drops the sign of _loop. With _loop 3 or -3, count 2 gives 4 >= 8,
                    // not yet, and count 3 gives 9 >= 8, complete. The wider type keeps the
                    // squares from overflowing, and _loop 0 never completes.
                    if (_loop != 0 && count * count >= loop * loop - 1) {
                        completesNow = true;
                        // Progress 1 with 0 loops places the clip at its very end; the remainder
                        // of the division would put it back near the start.
                        progress = 1.0;
                        loops = 0;
                        raise(AnimationEvent::COMPLETE);
                    } else {
                        raise(AnimationEvent::LOOP_COMPLETE);
                    }
                }
            }
        }

        // By index and checked each time: updates never change this state's timelines.
        TimelineState::updateEach(_timelineStates, progress, *this);

        static const std::vector<Frame*> noFrames;
        const std::vector<Frame*>& frames = _clip ? _clip->getFrameList() : noFrames;
        if (!frames.empty()) {
            // Time within the current loop: progress 2.25 with 2 loops gives a quarter of the
            // duration.
            double playedTime = _totalTime * (progress - loops);
            bool arrived = false;
            // One lap of the list is enough to find the frame; more means no frame covers the time.
            for (std::size_t steps = 0; steps <= frames.size(); ++steps) {
                // Both borders count as inside, so a time exactly between two frames stays with
                // the current one. A null frame, as after clearInstance, leads to frame 0.
                if (_currentFrame && !(playedTime > _currentFrame->getPosition() + _currentFrame->getDuration()) &&
                    !(playedTime < _currentFrame->getPosition())) {
                    break;
                }
                // Frames passed over are reported with true, the one landed on with false. With
                // frames starting at 0, 0.1 and 0.2, each 0.1 long, a step from the first to 0.25
                // reports the second with true and the third with false.
                if (arrived && _armature) _armature->arriveAtFrame(_currentFrame, nullptr, this, true);
                arrived = true;
                _currentFrameIndex = _currentFrame ? nextFrameIndex(_currentFrameIndex, frames.size()) : 0;
                _currentFrame = frames[_currentFrameIndex];
            }
            if (arrived && _armature) _armature->arriveAtFrame(_currentFrame, nullptr, this, false);
        }
    }

    if (_fadeState > 0) {
        if (_fadeInTime == 0.0) {
            _fadeWeight = 1.0;
            _fadeState = 0;
            _isPlaying = true;
            raise(AnimationEvent::FADE_IN_COMPLETE);
        } else {
            _fadeWeight = _currentTime / _fadeInTime;
            if (_fadeWeight >= 1.0) {
                _fadeWeight = 1.0;
                _fadeState = 0;
                // After a pause the clip begins at its start plus the overshoot: a fade of 0.3
                // ending at time 0.35 leaves 0.05.
                if (!_isPlaying) _currentTime -= _fadeInTime;
                _isPlaying = true;
                raise(AnimationEvent::FADE_IN_COMPLETE);
            }
        }
    } else if (_fadeState < 0) {
        if (_fadeOutTime == 0.0) {
            _fadeWeight = 0.0;
            _fadeState = 0;
            raise(AnimationEvent::FADE_OUT_COMPLETE);
            return true;
        }
        // Falls linearly from the weight held when the fade-out began: from 0.5, halfway through,
        // it is 0.25.
        _fadeWeight = (1.0 - (_currentTime - _fadeOutBeginTime) / _fadeOutTime) * _fadeOutWeight.value_or(0.0f);
        if (_fadeWeight <= 0.0) {
            _fadeWeight = 0.0;
            _fadeState = 0;
            raise(AnimationEvent::FADE_OUT_COMPLETE);
            return true;
        }
    }

    if (completesNow) {
        _isComplete = true;
        if (_loop < 0) {
            bool fades = (_fadeOutWeight && *_fadeOutWeight != 0.0f) || _fadeInTime != 0.0;
            // fadeOut multiplies by _timeScale, so the division makes the fade last 1.0 of this
            // state's own time. It begins with the next step, as this step's fade is already done.
            fadeOut(fades ? 1.0 / _timeScale : 0.0, true);
        }
    }
    return false;
}

// -1 means there is no mixing table and every timeline plays; 0 means a table exists but does not
// name this bone.
int AnimationState::getMixingTransform(const std::string& boneName) const
{
    if (!_mixingTransforms) return -1;
    auto it = _mixingTransforms->find(boneName);
    return it == _mixingTransforms->end() ? 0 : it->second;
}

// The first entry switches the state to playing the listed bones alone: the update at the end
// drops the timeline states of the others.
void AnimationState::addMixingTransform(const std::string& boneName, int type, bool recursive)
{
    bool hasTimeline = _clip && _clip->getTimeline(boneName);
    assert(hasTimeline);
    if (!hasTimeline || !_armature) return;
    if (!_mixingTransforms) _mixingTransforms.emplace();
    if (recursive) {
        Bone* reference = nullptr;
        const std::vector<Bone*>& bones = _armature->getBones();
        // Walking from the back finds the named bone first and then tests those listed before it,
        // so this relies on descendants standing ahead of their parent in the list.
        for (auto it = bones.rbegin(); it != bones.rend(); ++it) {
            Bone* bone = *it;
            if (bone->getName() == boneName) reference = bone;
            if (reference && (bone == reference || reference->contains(bone))) {
                (*_mixingTransforms)[bone->getName()] = type;
            }
        }
    } else {
        (*_mixingTransforms)[boneName] = type;
    }
    updateTimelineStates();
}

// A null name removes the whole table, which brings all timelines back.
void AnimationState::removeMixingTransform(const char* boneName, bool recursive)
{
    if (!boneName) {
        _mixingTransforms.reset();
    } else if (_mixingTransforms) {
        if (recursive && _armature) {
            Bone* reference = nullptr;
            const std::vector<Bone*>& bones = _armature->getBones();
            for (auto it = bones.rbegin(); it != bones.rend(); ++it) {
                Bone* bone = *it;
                if (bone->getName() == boneName) reference = bone;
                if (reference && (bone == reference || reference->contains(bone))) {
                    _mixingTransforms->erase(bone->getName());
                }
            }
        } else {
            _mixingTransforms->erase(boneName);
        }
        // An empty table would shut out every bone, whereas no table lets them all play.
        if (_mixingTransforms->empty()) _mixingTransforms.reset();
    }
    updateTimelineStates();
}

// Copies the list the animation controller keeps for the clip, so rebindClipTimelines can append
// to it without changing what other states share.
void AnimationState::takeClipTimelines()
{
    _clipTimelines.clear();
    _clipTimelinesVersion = 0;
    if (!_armature || !_clip) return;
    if (Animation* animation = _armature->getAnimation()) {
        const std::vector<ClipTimeline>& resolved = animation->getClipTimelines(_clip);
        _clipTimelines.assign(resolved.begin(), resolved.end());
    } else {
        resolveClipTimelines(*_armature, *_clip, _clipTimelines);
    }
    _clipTimelinesVersion = _armature->getBoneListVersion();
}

// Resolves the clip again while keeping the two lists matched index for index. With no timeline
// states held, empty slots are enough.
void AnimationState::rebindClipTimelines()
{
    if (_timelineStateCount == 0) {
        takeClipTimelines();
        _timelineStates.assign(_clipTimelines.size(), nullptr);
        _timelineByBoneValid = false;
        return;
    }
    // Resolved again with states held: each keeps its place under its name.
    std::vector<ClipTimeline> old;
    old.swap(_clipTimelines);
    std::vector<TimelineState*> states;
    states.swap(_timelineStates);
    takeClipTimelines();
    _timelineStates.assign(_clipTimelines.size(), nullptr);
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (!states[i]) continue;
        std::size_t at = clipTimelineIndex(*old[i].name);
        // A timeline state whose name is no longer resolved keeps its old entry at the end: from
        // body and arm, with just arm found again, the order becomes arm, body.
        if (at == _clipTimelines.size()) {
            _clipTimelines.push_back(old[i]);
            _timelineStates.push_back(nullptr);
        }
        _timelineStates[at] = states[i];
    }
    _timelineByBoneValid = false;
}

// Brings the timeline states in line with the mixing table. Those that stay are left untouched, so
// their playback is not restarted.
void AnimationState::updateTimelineStates()
{
    // The bones changed since the clip was resolved.
    if (_armature && _clip && _clipTimelinesVersion != _armature->getBoneListVersion()) rebindClipTimelines();
    if (_mixingTransforms) {
        for (std::size_t i = 0; i < _clipTimelines.size(); ++i) {
            if (_timelineStates[i] && _mixingTransforms->find(*_clipTimelines[i].name) == _mixingTransforms->end())
                removeTimelineStateAt(i);
        }
        for (std::size_t i = 0; i < _clipTimelines.size(); ++i) {
            if (!_timelineStates[i] && _mixingTransforms->find(*_clipTimelines[i].name) != _mixingTransforms->end())
                addTimelineStateAt(i);
        }
    } else {
        // A clip's timelines are asked for ahead: a clip just switched to
        // has not been read for a while.
        constexpr std::size_t kAhead = 4;
        for (std::size_t i = 0; i < _clipTimelines.size(); ++i) {
            if (i + kAhead < _clipTimelines.size()) __builtin_prefetch(_clipTimelines[i + kAhead].timeline);
            if (!_timelineStates[i]) addTimelineStateAt(i);
        }
    }
}

void AnimationState::addTimelineState(const std::string& boneName)
{
    std::size_t index = clipTimelineIndex(boneName);
    if (index < _clipTimelines.size()) addTimelineStateAt(index);
}

// Replaces a timeline state already in the slot; the count grows just when the slot was empty.
void AnimationState::addTimelineStateAt(std::size_t index)
{
    if (TimelineState* earlier = _timelineStates[index]) {
        TimelineState::returnObject(earlier);
    } else {
        ++_timelineStateCount;
    }
    TimelineState* state = TimelineState::borrowObject();
    _timelineStates[index] = state;
    _timelineByBoneValid = false;
    state->fadeIn(_clipTimelines[index].bone, this, _clipTimelines[index].timeline);
}

void AnimationState::removeTimelineState(const std::string& boneName)
{
    std::size_t index = clipTimelineIndex(boneName);
    if (index < _clipTimelines.size()) removeTimelineStateAt(index);
}

void AnimationState::removeTimelineStateAt(std::size_t index)
{
    TimelineState* state = _timelineStates[index];
    if (!state) return;
    _timelineStates[index] = nullptr;
    --_timelineStateCount;
    TimelineState::returnObject(state);
    _timelineByBoneValid = false;
}

// Runs on return to the pool, when the pool is emptied and on destruction, so it must bear being
// repeated. Without an armature and disabled, a pooled state raises no events and ignores steps.
void AnimationState::clearInstance()
{
    _armature = nullptr;
    _currentFrame = nullptr;
    _currentFrameIndex = 0;
    _clip = nullptr;
    _mixingTransforms.reset();
    _enabled = false;
    _timelineByBoneValid = false;
    // Emptied before the timelines go back, as a swap would leave it.
    for (std::size_t i = 0; i < _timelineStates.size(); ++i) {
        TimelineState* state = _timelineStates[i];
        _timelineStates[i] = nullptr;
        if (state) TimelineState::returnObject(state);
    }
    _timelineStates.clear();
    _clipTimelines.clear();
    _timelineStateCount = 0;
    _tweenKeys.clear();
}

} // namespace skeletal
