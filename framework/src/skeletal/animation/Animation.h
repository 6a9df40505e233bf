#pragma once
// An armature's animation controller: starts clips by name with a fade-in,
// fades out the clips the new one replaces, keeps the running states in
// numbered layers and blends their results into each bone every step.

#include "skeletal/Armature.h"
#include "skeletal/animation/AnimationState.h"

#include "pf/base/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace skeletal {

class AnimationData;
class AnimationState;
class Armature;
class Bone;
class TimelineState;

class Animation : public pf::Ref {
public:
    // Fade-out modes, compared by content.
    static const std::string NONE;
    static const std::string SAME_LAYER;
    static const std::string SAME_GROUP;
    static const std::string SAME_LAYER_AND_GROUP;
    static const std::string ALL;
    // The same modes, for callers that choose one without text.
    enum class FadeOutMode { None, SameLayer, SameGroup, SameLayerAndGroup, All };
    // Any text other than the five constants means "sameLayerAndGroup".
    static FadeOutMode fadeOutModeOf(const std::string& mode);

    explicit Animation(Armature* armature);
    ~Animation() override;

    virtual bool getTweenEnabled() const { return _tweenEnabled; }
    virtual void setTweenEnabled(bool enabled) { _tweenEnabled = enabled; }

    // The armature data's clip list; it must outlive this controller.
    void setAnimationDataList(const std::vector<AnimationData*>* list);
    const std::vector<std::string>& getAnimationList() const { return _animationList; }

    // Negative times take the clip's own; no loop count takes the clip's.
    // Returns the new state, or null when no clip has that name.
    AnimationState* gotoAndPlay(const std::string& animationName, float fadeInTime = -1.0f, float duration = -1.0f,
                                std::optional<int> loop = std::nullopt, unsigned int layer = 0,
                                const std::string& group = "", const std::string& fadeOutMode = SAME_LAYER_AND_GROUP,
                                bool displayControl = true, bool pauseFadeOut = true, bool pauseFadeIn = true);
    // The same start for a clip of this controller's list (findClip), with
    // no lookup by name: the path of a game that switches clips often.
    AnimationState* gotoAndPlay(AnimationData* clip, float fadeInTime, float duration, std::optional<int> loop,
                                unsigned int layer, const std::string& group, FadeOutMode fadeOutMode,
                                bool displayControl, bool pauseFadeOut, bool pauseFadeIn);
    // The clip that gotoAndPlay would start for that name, or null.
    AnimationData* findClip(const std::string& name) const;
    // The clip's timelines resolved to the armature's bones, once per clip
    // and bone list.
    const std::vector<AnimationState::ClipTimeline>& getClipTimelines(AnimationData* clip);
    void play();
    void stop() { _isPlaying = false; }
    bool getIsPlaying() const { return _isPlaying; }

    // Null once the state has gone back to the pool.
    AnimationState* getLastAnimationState() const { return _lastAnimationState; }
    // Name of the last started clip, or null when none was started.
    const char* getMovementID() const;
    // The clip of the last start, null when none: the movement by identity.
    AnimationData* getLastClip() const { return _hasStarted ? _lastClip : nullptr; }
    bool getIsComplete() const;
    void forgetLastAnimationState();

    AnimationState* getState(const std::string& name, unsigned int layer = 0) const;
    bool hasAnimation(const std::string& name) const;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }

    unsigned int addLayer(unsigned int layer);
    void addState(AnimationState* state);
    void removeState(AnimationState* state);
    const std::vector<std::vector<AnimationState*>>& getLayers() const { return _layers; }

    void advanceTime(float passedTime);
    // The same, and with poseBones each bone's global pose is recomputed
    // right after its blend, in the bone order the armature's step uses.
    // False when nothing was walked (not playing): the bones are still to pose.
    bool advanceTime(float passedTime, bool poseBones);
    void dispose();

private:
    // A state's timelines by bone index and its fade weight times its weight.
    struct BlendEntry {
        const std::vector<TimelineState*>* timelines;
        double weight;
    };

    void fadeOutLayer(unsigned int layer, const std::string* group, double fadeTime, bool pause);
    // The first count bones blended from one state's timelines at its whole
    // weight, the last first, each posed after its blend with poseBones.
    void blendSettled(const std::vector<TimelineState*>& timelines, std::size_t count, bool poseBones);
    // The bones' slot lists when a bone's slots are posed right after it
    // (no child armatures shown), else null.
    const Armature::SlotsByBone* slotsPosedWithBones();
    // Poses the slots of bone b, just posed, noting them for the armature.
    void poseSlotsOf(const Armature::SlotsByBone& slotsByBone, std::size_t b, Bone* bone);
    // The playing states, top layer first, for blending the bones after the first.
    void collectBlendEntries();

    bool _tweenEnabled = true;
    std::vector<std::vector<AnimationState*>> _layers;
    Armature* _armature;
    bool _isPlaying = false;
    AnimationState* _lastAnimationState = nullptr;
    // The last state's name and whether it has finished, kept past the state's
    // return to the pool so the answers never come from a reused state.
    std::string _lastAnimationName;
    AnimationData* _lastClip = nullptr;
    bool _hasStarted = false;
    std::vector<std::string> _animationList;
    const std::vector<AnimationData*>* _animationDataList = nullptr;
    float _timeScale = 1.0f;
    // Each clip played so far, resolved to the bones of the list version noted.
    struct ClipBinding {
        AnimationData* clip;
        unsigned int boneListVersion;
        unsigned int timelinesVersion;
        std::vector<AnimationState::ClipTimeline> timelines;
    };
    std::vector<ClipBinding> _clipBindings;
    std::vector<BlendEntry> _blendEntries;
    // One past each layer's last entry in _blendEntries.
    std::vector<std::size_t> _blendLayerEnds;
};

} // namespace skeletal
