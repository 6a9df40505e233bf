#pragma once
// One playback of one clip inside an animation controller: its clock, loop
// counting, fade weight, completion, the events it raises and one timeline
// state per animated bone. States are pooled and reused.

#include "pf/base/Ref.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skeletal {

class AnimationData;
class Armature;
class Bone;
class Frame;
class TimelineState;
class TransformTimeline;

// Final: states only ever come from the pool, which makes plain ones.
class AnimationState final : public pf::Ref {
public:
    // Idle states, reused by borrowObject.
    static std::vector<AnimationState*> _pool;

    static AnimationState* borrowObject();
    static void returnObject(AnimationState* state);
    // Destroys every pooled state and the pooled timeline states.
    static void clear();

    AnimationState() = default;
    ~AnimationState() override;

    virtual bool getEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual bool getTweenEnabled() const { return _tweenEnabled; }
    virtual void setTweenEnabled(bool enabled) { _tweenEnabled = enabled; }
    virtual bool getBlend() const { return _blend; }
    virtual void setBlend(bool blend) { _blend = blend; }
    virtual const std::string& getGroup() const { return _group; }
    virtual void setGroup(const std::string& group) { _group = group; }
    virtual float getWeight() const { return _weight; }
    virtual void setWeight(float weight) { _weight = weight; }
    virtual const std::string& getName() const { return _name; }
    virtual AnimationData* getClip() const { return _clip; }
    virtual int getLoopCount() const { return _loopCount; }
    virtual int getLoop() const { return _loop; }
    virtual unsigned int getLayer() const { return _layer; }
    virtual bool getIsComplete() const { return _isComplete; }
    virtual double getTotalTime() const { return _totalTime; }
    virtual double getCurrentTime() const { return _currentTime; }
    virtual double getTimeScale() const { return _timeScale; }
    virtual bool getDisplayControl() const { return _displayControl; }
    virtual void setDisplayControl(bool control) { _displayControl = control; }

    double getFadeWeight() const { return _fadeWeight; }
    int getFadeState() const { return _fadeState; }
    std::optional<float> getFadeOutWeight() const { return _fadeOutWeight; }
    Armature* getArmature() const { return _armature; }
    Frame* getCurrentFrame() const { return _currentFrame; }
    // One of the clip's timelines resolved to a bone of the armature.
    struct ClipTimeline {
        // The clip's own key for the timeline: the bone's name.
        const std::string* name;
        TransformTimeline* timeline;
        Bone* bone;
        // The bone's place in the armature's bone list when it was resolved.
        std::size_t boneIndex;
    };
    // The clip's timelines that have a bone of the armature, in name order.
    static void resolveClipTimelines(const Armature& armature, const AnimationData& clip,
                                     std::vector<ClipTimeline>& out);

    std::size_t getTimelineStateCount() const;
    TimelineState* getTimelineState(const std::string& boneName) const;
    // The timeline state of the armature's bone at that index of its bone
    // list; kept in a cache so the per-tick blend needs no name lookups.
    TimelineState* getTimelineStateAt(std::size_t boneIndex);
    // The whole cache: one entry (or null) per bone of the armature's list.
    const std::vector<TimelineState*>& getTimelinesByBone();

    void fadeIn(Armature* armature, AnimationData* clip, float fadeInTime, double timeScale, int loop,
                unsigned int layer, bool displayControl, bool pauseBeforeFadeInComplete);
    void fadeOut(double fadeOutTime, bool pause);
    void play() { _isPlaying = true; }
    void stop() { _isPlaying = false; }
    bool getIsPlaying() const { return _isPlaying && !_isComplete; }

    // -1 without a mixing table; 0 for a bone the table does not name.
    int getMixingTransform(const std::string& boneName) const;
    void addMixingTransform(const std::string& boneName, int type = 2, bool recursive = true);
    // Null drops the whole table.
    void removeMixingTransform(const char* boneName = nullptr, bool recursive = true);

    // TimelineState::getEaseValue, remembered for the last progress and easing
    // asked: a clip's timelines usually share frame times, so each tick they
    // ask for the same value one after the other.
    double easeValue(double progress, float easing)
    {
        std::uint64_t progressBits;
        std::uint32_t easingBits;
        std::memcpy(&progressBits, &progress, sizeof progressBits);
        std::memcpy(&easingBits, &easing, sizeof easingBits);
        if (!_easeMemoValid || progressBits != _easeMemoProgress || easingBits != _easeMemoEasing) {
            _easeMemoValue = computeEaseValue(progress, easing);
            _easeMemoProgress = progressBits;
            _easeMemoEasing = easingBits;
            _easeMemoValid = true;
        }
        return _easeMemoValue;
    }

    // Where a timeline of this state stands in its loop: the loops completed
    // and the time played in the current one, for a progress, the timeline's
    // scale and offset and the clip's length. The state's timelines usually
    // share scale and offset, so one tick asks for the same value each time;
    // a hit returns what the computation gives, bit for bit.
    struct Phase {
        int loops;
        double playedTime;
    };
    Phase phaseOf(double progress, double scale, double offset, double totalTime)
    {
        const std::uint64_t key[4] = {bitsOf(progress), bitsOf(scale), bitsOf(offset), bitsOf(totalTime)};
        if (!_phaseMemoValid || key[0] != _phaseMemoKey[0] || key[1] != _phaseMemoKey[1] ||
            key[2] != _phaseMemoKey[2] || key[3] != _phaseMemoKey[3]) {
            _phaseMemo = computePhase(progress, scale, offset, totalTime);
            std::memcpy(_phaseMemoKey, key, sizeof key);
            _phaseMemoValid = true;
        }
        return _phaseMemo;
    }
    // The share of a frame played, (playedTime - position) / duration, or 1
    // for a frame of no length; remembered like the phase, since timelines
    // with keys at the same times ask for it one after the other.
    double frameProgress(double playedTime, double position, double duration)
    {
        const std::uint64_t key[3] = {bitsOf(playedTime), bitsOf(position), bitsOf(duration)};
        if (!_frameMemoValid || key[0] != _frameMemoKey[0] || key[1] != _frameMemoKey[1] ||
            key[2] != _frameMemoKey[2]) {
            _frameMemoValue = duration > 0.0 ? (playedTime - position) / duration : 1.0;
            std::memcpy(_frameMemoKey, key, sizeof key);
            _frameMemoValid = true;
        }
        return _frameMemoValue;
    }

    // The exact bits of all a timeline's tween factor within its frame
    // depends on besides the pass's progress: the timeline's scale and offset,
    // the clip's length, the frame's position and duration, the easing.
    struct TweenKey {
        std::uint64_t words[6];
    };
    static constexpr std::uint32_t kNoTweenKey = 0xFFFFFFFFu;
    // A number for the key, the same for equal keys while this playback
    // lasts, so the timelines of one pass that share a key are told by it;
    // kNoTweenKey (shared with none) once too many keys were met.
    std::uint32_t tweenKeyNumber(const TweenKey& key)
    {
        // The key last numbered first: timelines reach frames at the same
        // times one after the other.
        if (_lastTweenKey < _tweenKeys.size() && sameTweenKey(_tweenKeys[_lastTweenKey], key))
            return static_cast<std::uint32_t>(_lastTweenKey);
        return numberTweenKey(key);
    }

    // True exactly when the fade-out has ended and the controller must remove the state.
    bool advanceTime(float passedTime);

    void updateTimelineStates();
    void addTimelineState(const std::string& boneName);
    void removeTimelineState(const std::string& boneName);
    void clearInstance();

private:
    void raise(const std::string& type);
    static bool sameTweenKey(const TweenKey& a, const TweenKey& b)
    {
        return ((a.words[0] ^ b.words[0]) | (a.words[1] ^ b.words[1]) | (a.words[2] ^ b.words[2]) |
                (a.words[3] ^ b.words[3]) | (a.words[4] ^ b.words[4]) | (a.words[5] ^ b.words[5])) == 0;
    }
    std::uint32_t numberTweenKey(const TweenKey& key);
    static double computeEaseValue(double progress, float easing);
    static Phase computePhase(double progress, double scale, double offset, double totalTime);
    static std::uint64_t bitsOf(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    // The clip's timelines as the armature's bones now are: taken from the
    // controller, which resolves each clip once per bone list.
    void takeClipTimelines();
    void rebindClipTimelines();
    void addTimelineStateAt(std::size_t index);
    void removeTimelineStateAt(std::size_t index);
    std::size_t clipTimelineIndex(const std::string& boneName) const;

    bool _enabled = false;
    bool _tweenEnabled = false;
    bool _blend = false;
    std::string _group;
    float _weight = 0.0f;
    // The clip's timelines with a bone, and each one's state (null while
    // mixing leaves it out), side by side and in name order.
    std::vector<ClipTimeline> _clipTimelines;
    std::vector<TimelineState*> _timelineStates;
    std::size_t _timelineStateCount = 0;
    // The armature's bone list version the resolved indices belong to.
    unsigned int _clipTimelinesVersion = 0;
    double _fadeWeight = 0.0;
    Armature* _armature = nullptr;
    Frame* _currentFrame = nullptr;
    std::size_t _currentFrameIndex = 0;
    std::optional<std::map<std::string, int>> _mixingTransforms;
    int _fadeState = 0;
    double _fadeInTime = 0.0;
    double _fadeOutTime = 0.0;
    double _fadeOutBeginTime = 0.0;
    std::optional<float> _fadeOutWeight;
    bool _fadeIn = false;
    bool _fadeOut = false;
    bool _pauseBeforeFadeInComplete = false;
    std::string _name;
    AnimationData* _clip = nullptr;
    int _loopCount = -1;
    int _loop = 0;
    unsigned int _layer = 0;
    bool _isPlaying = false;
    bool _isComplete = false;
    double _totalTime = 0.0;
    double _currentTime = 0.0;
    double _timeScale = 1.0;
    bool _displayControl = false;
    std::vector<TimelineState*> _timelineByBone;
    unsigned int _timelineByBoneVersion = 0;
    bool _timelineByBoneValid = false;
    // Keyed by the exact bits of the inputs, so a hit returns what the
    // computation would.
    bool _easeMemoValid = false;
    std::uint64_t _easeMemoProgress = 0;
    std::uint32_t _easeMemoEasing = 0;
    double _easeMemoValue = 0.0;
    bool _phaseMemoValid = false;
    std::uint64_t _phaseMemoKey[4] = {0, 0, 0, 0};
    Phase _phaseMemo{0, 0.0};
    // Numbered by tweenKeyNumber; emptied when a playback starts or ends.
    static constexpr std::size_t kTweenKeysKept = 64;
    std::vector<TweenKey> _tweenKeys;
    std::size_t _lastTweenKey = 0;
    bool _frameMemoValid = false;
    std::uint64_t _frameMemoKey[3] = {0, 0, 0};
    double _frameMemoValue = 0.0;
};

} // namespace skeletal
