/*
 * Plays clips on one armature: a clip becomes an animation state on a layer, older states fade out
 * by the chosen mode, and each step blends the states' timelines into every bone's tween. Layers
 * are walked from the highest index down, each drawing on the weight the ones above left over.
 * States advance while the first bone of the walk is handled, since that may end states or start
 * clips; their weights then go into a flat list that the remaining bones read. Starting a clip
 * also starts it on child armatures, so playback runs down the tree.
 */
#include "skeletal/animation/Animation.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/Slot.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/animation/TimelineState.h"
#include "skeletal/objects/AnimationData.h"

#include "pf/base/Log.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace skeletal {

const std::string Animation::NONE = "none";
const std::string Animation::SAME_LAYER = "sameLayer";
const std::string Animation::SAME_GROUP = "sameGroup";
const std::string Animation::SAME_LAYER_AND_GROUP = "sameLayerAndGroup";
const std::string Animation::ALL = "all";

Animation::FadeOutMode Animation::fadeOutModeOf(const std::string& mode)
{
    if (mode == NONE) return FadeOutMode::None;
    if (mode == SAME_LAYER) return FadeOutMode::SameLayer;
    if (mode == SAME_GROUP) return FadeOutMode::SameGroup;
    if (mode == ALL) return FadeOutMode::All;
    // An unknown name ends up here too, so a misspelt mode fades out states of the same layer and
    // group.
    return FadeOutMode::SameLayerAndGroup;
}

Animation::Animation(Armature* armature) : _armature(armature) {}

Animation::~Animation()
{
    dispose();
}

void Animation::setAnimationDataList(const std::vector<AnimationData*>* list)
{
    assert(list);
    if (!list) return;
    // Kept by pointer, not copied, so the list and its clips must stay alive while this object
    // uses them.
    _animationDataList = list;
    // Bindings are found by clip pointer; one left from the former list could match a new clip
    // that happens to have the same address.
    _clipBindings.clear();
    _animationList.clear();
    for (AnimationData* clip : *list) _animationList.push_back(clip->getName());
}

void Animation::fadeOutLayer(unsigned int layer, const std::string* group, double fadeTime, bool pause)
{
    // By index and checked each time: fading out never changes the list,
    // and a copy would cost the heap on every clip switch.
    for (std::size_t i = layer < _layers.size() ? _layers[layer].size() : 0; i-- > 0;) {
        if (layer >= _layers.size() || i >= _layers[layer].size()) continue;
        AnimationState* state = _layers[layer][i];
        // A null group matches each state of the layer, whatever its group.
        if (!group || state->getGroup() == *group) state->fadeOut(fadeTime, pause);
    }
}

AnimationData* Animation::findClip(const std::string& name) const
{
    if (!_animationDataList) return nullptr;
    // Searched from the back, so of two clips with the same name the later one in the list is
    // played.
    for (auto it = _animationDataList->rbegin(); it != _animationDataList->rend(); ++it) {
        if ((*it)->getName() == name) return *it;
    }
    return nullptr;
}

// Resolves a clip's timelines against the armature's bones once and keeps the result for the next
// start of that clip. The kept result is good only while both version counts match those it was
// made with.
const std::vector<AnimationState::ClipTimeline>& Animation::getClipTimelines(AnimationData* clip)
{
    static const std::vector<AnimationState::ClipTimeline> none;
    if (!clip || !_armature) return none;
    const unsigned int bones = _armature->getBoneListVersion();
    const unsigned int timelines = clip->getTimelinesVersion();
    for (ClipBinding& binding : _clipBindings) {
        if (binding.clip != clip) continue;
        // Either a changed bone list or changed timelines can break the match between bone index
        // and timeline, so one differing count is enough to resolve again, into the same storage.
        if (binding.boneListVersion != bones || binding.timelinesVersion != timelines) {
            AnimationState::resolveClipTimelines(*_armature, *clip, binding.timelines);
            binding.boneListVersion = bones;
            binding.timelinesVersion = timelines;
        }
        return binding.timelines;
    }
    _clipBindings.push_back({clip, bones, timelines, {}});
    AnimationState::resolveClipTimelines(*_armature, *clip, _clipBindings.back().timelines);
    return _clipBindings.back().timelines;
}

AnimationState* Animation::gotoAndPlay(const std::string& animationName, float fadeInTime, float duration,
                                       std::optional<int> loop, unsigned int layer, const std::string& group,
                                       const std::string& fadeOutMode, bool displayControl, bool pauseFadeOut,
                                       bool pauseFadeIn)
{
    if (!_animationDataList || !_armature) return nullptr;
    AnimationData* clip = findClip(animationName);
    if (!clip) return nullptr;
    return gotoAndPlay(clip, fadeInTime, duration, loop, layer, group, fadeOutModeOf(fadeOutMode), displayControl,
                       pauseFadeOut, pauseFadeIn);
}

AnimationState* Animation::gotoAndPlay(AnimationData* clip, float fadeInTime, float duration, std::optional<int> loop,
                                       unsigned int layer, const std::string& group, FadeOutMode fadeOutMode,
                                       bool displayControl, bool pauseFadeOut, bool pauseFadeIn)
{
    if (!clip || !_animationDataList || !_armature) return nullptr;
    // A clip passed by pointer must be one of the current list; a pointer from another list is
    // turned down before anything changes.
    if (std::find(_animationDataList->begin(), _animationDataList->end(), clip) == _animationDataList->end())
        return nullptr;
    const std::string& animationName = clip->getName();

    _isPlaying = true;

    // A negative time means the caller leaves it to the clip, and a negative value there in turn
    // falls back to 0.3. A passed 0 is kept as 0.
    if (fadeInTime < 0.0f) {
        fadeInTime = clip->getFadeInTime();
        if (fadeInTime < 0.0f) fadeInTime = 0.3f;
    }

    double durationScale;
    if (duration < 0.0f) {
        durationScale = clip->getScale() < 0.0 ? 1.0 : clip->getScale();
    } else {
        // A wanted duration of 2 for a clip lasting 0.5 gives scale 4, and the state is then
        // started with time scale 1 / 4 = 0.25.
        durationScale = duration / clip->getDuration();
    }
    // A zero or undefined scale would give the state an infinite time scale.
    if (!(durationScale > 0.0) || !std::isfinite(durationScale)) {
        // A wanted duration of 0 ends up here, and so does a clip of length 0, whose quotient is
        // infinite or NaN. The negated comparison catches NaN, which a test for a scale of 0 or
        // less would let through.
        pf::log("skeletal: clip \"%s\" has no usable duration scale; playing it at its own speed",
                animationName.c_str());
        durationScale = 1.0;
    }

    // An absent value takes the clip's own count, while a passed 0 is a real value and is used.
    int loopCount = loop ? *loop : clip->getLoop();
    // The index actually used may differ from the one asked for, so the fades and the new state
    // below must work with the returned one.
    layer = addLayer(layer);

    // The fades run before the new state joins its layer; done afterwards, they would fade out the
    // clip being started.
    switch (fadeOutMode) {
    case FadeOutMode::None:
        break;
    case FadeOutMode::SameLayer:
        fadeOutLayer(layer, nullptr, fadeInTime, pauseFadeOut);
        break;
    case FadeOutMode::SameGroup:
        for (std::size_t i = _layers.size(); i-- > 0;) fadeOutLayer(static_cast<unsigned int>(i), &group, fadeInTime, pauseFadeOut);
        break;
    case FadeOutMode::All:
        for (std::size_t i = _layers.size(); i-- > 0;) fadeOutLayer(static_cast<unsigned int>(i), nullptr, fadeInTime, pauseFadeOut);
        break;
    case FadeOutMode::SameLayerAndGroup:
        fadeOutLayer(layer, &group, fadeInTime, pauseFadeOut);
        break;
    }

    // The state is borrowed, not created: it belongs to this object until removeState or dispose
    // returns it. Group and tween switch are set before fadeIn, which starts it.
    AnimationState* state = AnimationState::borrowObject();
    _lastAnimationState = state;
    _lastAnimationName = clip->getName();
    _lastClip = clip;
    _hasStarted = true;
    state->setGroup(group);
    state->setTweenEnabled(_tweenEnabled);
    state->fadeIn(_armature, clip, fadeInTime, 1.0 / durationScale, loopCount, layer, displayControl, pauseFadeIn);
    addState(state);

    // Only a bone whose slot shows a child armature starts the clip on it.
    const std::vector<Bone*>& bones = _armature->getBones();
    for (std::size_t i = _armature->hasChildArmatureSlots() ? bones.size() : 0; i-- > 0;) {
        // Starting a clip on a child is a call out of this object, so the index is checked against
        // the list's present size each time.
        if (i >= bones.size()) continue;
        if (Armature* child = bones[i]->getChildArmature()) {
            // The child gets the fade-in time worked out above, not the raw argument, so both fade
            // alike. A child without a clip of this name returns null and goes on as before.
            if (Animation* childAnimation = child->getAnimation()) childAnimation->gotoAndPlay(animationName, fadeInTime);
        }
    }

    // A step of zero time, taken at once instead of at the next tick. Its result is not used: a
    // state that reports its end here stays in its layer until a later step removes it.
    state->advanceTime(0.0f);
    return state;
}

// Has three cases: nothing started yet plays the first clip of the list, a started but halted
// animation goes on where it was, and a running one starts its last clip again.
void Animation::play()
{
    if (!_animationDataList || _animationDataList->empty()) return;
    if (!_hasStarted) {
        gotoAndPlay(_animationDataList->front()->getName());
    } else if (!_isPlaying) {
        _isPlaying = true;
    } else {
        // Copied because gotoAndPlay takes a reference and assigns _lastAnimationName itself; the
        // argument would otherwise change during the call.
        std::string name = _lastAnimationName;
        gotoAndPlay(name);
    }
}

const char* Animation::getMovementID() const
{
    // The pointer leads into _lastAnimationName, so it holds only until the next clip start or
    // forgetLastAnimationState. Null tells that nothing was started, which an empty name could
    // not.
    return _hasStarted ? _lastAnimationName.c_str() : nullptr;
}

bool Animation::getIsComplete() const
{
    if (!_hasStarted) return false;
    // The last state may already be gone from its layer, in which case the pointer is null and the
    // layers alone decide; with all of them empty the animation counts as complete.
    if (_lastAnimationState && !_lastAnimationState->getIsComplete()) return false;
    for (const auto& states : _layers) {
        for (const AnimationState* state : states) {
            if (!state->getIsComplete()) return false;
        }
    }
    return true;
}

void Animation::forgetLastAnimationState()
{
    // Only the record of the last clip is cleared; the states stay in their layers. With
    // _hasStarted false, the next play() begins with the first clip of the list.
    _lastAnimationState = nullptr;
    _lastAnimationName.clear();
    _lastClip = nullptr;
    _hasStarted = false;
}

AnimationState* Animation::getState(const std::string& name, unsigned int layer) const
{
    if (_layers.empty()) return nullptr;
    // An index past the end reads the top layer, in line with addLayer, which puts such a state on
    // the topmost layer it makes.
    if (layer >= _layers.size()) layer = static_cast<unsigned int>(_layers.size() - 1);
    const auto& states = _layers[layer];
    // States are appended when they start, so going from the back finds the newest one of that
    // name.
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        if ((*it)->getName() == name) return *it;
    }
    return nullptr;
}

bool Animation::hasAnimation(const std::string& name) const
{
    return std::find(_animationList.begin(), _animationList.end(), name) != _animationList.end();
}

unsigned int Animation::addLayer(unsigned int layer)
{
    // An index past the end adds just one layer, whatever its size: with two layers, asking for 7
    // yields index 2. This keeps the layers without gaps.
    if (layer < _layers.size()) return layer;
    _layers.emplace_back();
    return static_cast<unsigned int>(_layers.size() - 1);
}

void Animation::addState(AnimationState* state)
{
    assert(state);
    if (!state) return;
    unsigned int layer = addLayer(state->getLayer());
    _layers[layer].push_back(state);
}

void Animation::removeState(AnimationState* state)
{
    assert(state);
    if (!state) return;
    // Read before the state is returned, since a returned state may be reused and its layer is
    // needed once more below.
    unsigned int layer = state->getLayer();
    if (layer < _layers.size()) {
        auto& states = _layers[layer];
        auto it = std::find(states.begin(), states.end(), state);
        if (it != states.end()) states.erase(it);
    }
    // Cleared before the state is handed back, so getIsComplete cannot ask a state that now serves
    // someone else.
    if (state == _lastAnimationState) _lastAnimationState = nullptr;
    AnimationState::returnObject(state);
    // Only an empty top layer is dropped. Removing one from the middle would shift the layers
    // above it, whose states keep their layer index.
    if (layer < _layers.size() && _layers[layer].empty() && layer == _layers.size() - 1) _layers.pop_back();
}

namespace {

// One bone's weighted sum of the active timelines' poses.
struct BoneBlend {
    float x = 0.0f, y = 0.0f, skewX = 0.0f, skewY = 0.0f, scaleX = 0.0f, scaleY = 0.0f;
    float pivotX = 0.0f, pivotY = 0.0f;

    // Nothing added yet: every sum is +0.
    bool fresh = true;

    // Each product and sum in double, stored as float.
    void add(const TimelineState& timeline, double weight)
    {
        const SkelTransform& transform = timeline.getTransform();
        const Point& pivot = timeline.getPivot();
        if (fresh && weight == 1.0) {
            // The one timeline of a settled clip: +0 + v * 1 in double is
            // v + 0 in float, -0 turning +0 alike, so the float sum is the same.
            fresh = false;
            x = transform.x + 0.0f;
            y = transform.y + 0.0f;
            skewX = transform.skewX + 0.0f;
            skewY = transform.skewY + 0.0f;
            scaleX = transform.scaleX + 0.0f;
            scaleY = transform.scaleY + 0.0f;
            pivotX = pivot.x + 0.0f;
            pivotY = pivot.y + 0.0f;
            return;
        }
        fresh = false;
        // The weights need not add up to 1: a lone timeline with x = 10 at weight 0.5 leaves 5, so
        // a clip that is half faded in moves the bone half the way from its origin.
        x = static_cast<float>(x + transform.x * weight);
        y = static_cast<float>(y + transform.y * weight);
        skewX = static_cast<float>(skewX + transform.skewX * weight);
        skewY = static_cast<float>(skewY + transform.skewY * weight);
        scaleX = static_cast<float>(scaleX + transform.scaleX * weight);
        scaleY = static_cast<float>(scaleY + transform.scaleY * weight);
        pivotX = static_cast<float>(pivotX + pivot.x * weight);
        pivotY = static_cast<float>(pivotY + pivot.y * weight);
    }

    void store(Bone* bone) const
    {
        bone->storeTween(x, y, skewX, skewY, scaleX, scaleY);
        // The pivot is written without marking the pose, because Slot::updatePose compares the
        // pivot bits itself.
        bone->getTweenPivot().x = pivotX;
        bone->getTweenPivot().y = pivotY;
    }
};

} // namespace

// A null result tells the callers to leave the slots to the armature's own walk.
const Armature::SlotsByBone* Animation::slotsPosedWithBones()
{
    // A bone's slots read nothing but their bone, final once it is posed, so
    // they are posed with it; the armature's walk of the slots passes over
    // them. Not with child armatures, which that walk advances in its order.
    return _armature->hasChildArmatureSlots() ? nullptr : &_armature->getSlotsByBone();
}

// The slots of bone b lie from starts[b] up to, but not including, starts[b + 1]: with starts 0,
// 2, 3 bone 0 has slots 0 and 1, and bone 1 has slot 2. The bone must be posed before this call,
// as the slots read its matrix and pivot.
inline void Animation::poseSlotsOf(const Armature::SlotsByBone& slotsByBone, std::size_t b, Bone* bone)
{
    const std::uint64_t stamp = _armature->getPoseStamp();
    std::size_t posed = 0;
    for (std::size_t s = slotsByBone.starts[b], end = slotsByBone.starts[b + 1]; s < end; ++s) {
        Slot* slot = slotsByBone.slots[s];
        // A slot that now hangs under another bone gets no stamp here, so it is neither posed from
        // the wrong parent nor passed over by the armature's walk.
        if (slot->getParent() != bone) continue;
        slot->updatePose();
        slot->_posedStamp = stamp;
        ++posed;
    }
    _armature->noteSlotsPosedWithBones(posed);
}

void Animation::advanceTime(float passedTime)
{
    advanceTime(passedTime, false);
}

// Advances the states and stores every bone's blended tween, posing the bones as well when asked.
// False means that nothing was done, so a caller that wanted the bones posed must then do it
// itself.
bool Animation::advanceTime(float passedTime, bool poseBones)
{
    if (!_isPlaying || !_armature) return false;
    passedTime *= _timeScale;

    const std::vector<Bone*>& bones = _armature->getBones();
    bool statesAdvanced = false;
    const Armature::SlotsByBone* slotsByBone = nullptr;
    for (std::size_t b = bones.size(); b-- > 0;) {
        // Advancing the states can shorten the bone list, so indexes now past its end are skipped.
        if (b >= bones.size()) continue;
        // Asked for ahead: the blend's store reads the bone's last pose first.
        if (b >= 4) __builtin_prefetch(bones[b - 4]);
        Bone* bone = bones[b];
        float weightLeft = 1.0f;
        BoneBlend blend;

        if (statesAdvanced && _blendEntries.size() == 1) {
            // One state in all (a clip settled past its fade): the walk
            // below reduced to its one entry, met with all the weight left.
            const BlendEntry& entry = _blendEntries.front();
            // weightLeft is still 1 here, so this holds only for an entry of weight exactly 1; a
            // state in mid-fade takes the weighted way below.
            if (entry.weight * static_cast<double>(weightLeft) == 1.0) {
                // Its whole weight: nothing from here on calls out, so the
                // lists stay as they are for the rest of the walk.
                blendSettled(*entry.timelines, b + 1, poseBones);
                break;
            }
            // A clip's timeline list can be shorter than the bone list, and an entry in it can be
            // null.
            if (b < entry.timelines->size()) {
                const TimelineState* timeline = (*entry.timelines)[b];
                if (timeline && timeline->getTweenActive())
                    blend.add(*timeline, entry.weight * static_cast<double>(weightLeft));
            }
            // Stored even when no timeline added to it: the zeros take away the tween that an
            // earlier clip left on the bone.
            blend.store(bone);
            if (poseBones) {
                bone->updatePose();
                if (slotsByBone) poseSlotsOf(*slotsByBone, b, bone);
            }
            continue;
        }
        if (statesAdvanced) {
            // The states no longer change during this step: walk the flat list.
            std::size_t e = 0;
            for (std::size_t layerEnd : _blendLayerEnds) {
                float layerTotal = 0.0f;
                for (; e < layerEnd; ++e) {
                    const BlendEntry& entry = _blendEntries[e];
                    if (b >= entry.timelines->size()) continue;
                    if (b >= 4 && (*entry.timelines)[b - 4]) __builtin_prefetch((*entry.timelines)[b - 4]);
                    const TimelineState* timeline = (*entry.timelines)[b];
                    if (!timeline || !timeline->getTweenActive()) continue;
                    // States of one layer are all weighted by the same rest, as weightLeft drops
                    // only after the layer is done.
                    double weight = entry.weight * static_cast<double>(weightLeft);
                    blend.add(*timeline, weight);
                    layerTotal = static_cast<float>(layerTotal + weight);
                }
                // A top layer totalling 0.75 leaves 0.25, so a state of weight 1 in the next layer
                // counts for 0.25; that uses up the rest, and lower layers add nothing.
                if (layerTotal >= weightLeft) break;
                weightLeft -= layerTotal;
            }
            blend.store(bone);
            // Posed at once, while it is at hand: its parent came before it
            // in this walk, and no later blend reads it.
            if (poseBones) {
                bone->updatePose();
                if (slotsByBone) poseSlotsOf(*slotsByBone, b, bone);
            }
            continue;
        }

        // First bone: the states advance (and may end, start others or add
        // layers) while the bone is blended.
        for (std::size_t l = _layers.size(); l-- > 0;) {
            if (l >= _layers.size()) continue;
            float layerTotal = 0.0f;
            // Only the states the layer held when its walk began: a clip
            // started from a frame (even its own) waits for the next step,
            // so one step always ends.
            std::size_t end = _layers[l].size();
            for (std::size_t s = 0; l < _layers.size() && s < end && s < _layers[l].size();) {
                AnimationState* state = _layers[l][s];
                if (state->advanceTime(passedTime)) {
                    removeState(state);
                    // Removal moves the next state into position s, so s stays and the end
                    // shrinks: with three states, removing the one at 1 leaves end 2 and the
                    // former third at 1.
                    --end;
                    continue;
                }
                if (TimelineState* timeline = state->getTimelineStateAt(b)) {
                    if (timeline->getTweenActive()) {
                        double weight = state->getFadeWeight() * state->getWeight() * static_cast<double>(weightLeft);
                        blend.add(*timeline, weight);
                        layerTotal = static_cast<float>(layerTotal + weight);
                    }
                }
                ++s;
            }
            if (layerTotal >= weightLeft) break;
            weightLeft -= layerTotal;
        }
        blend.store(bone);
        if (poseBones) bone->updatePose();
        statesAdvanced = true;
        // Gathered only after the walk above, when ended states are gone from the layers and the
        // fade weights are those of this step.
        collectBlendEntries();
        // The states have had their say: nothing from here on calls out.
        if (poseBones) slotsByBone = slotsPosedWithBones();
        if (slotsByBone) poseSlotsOf(*slotsByBone, b, bone);
    }
    return true;
}

// Handles bones count - 1 down to 0 for a single state of full weight. With ten bones, bone 9 is
// blended by advanceTime while the states advance, and the call for bone 8 passes count 9.
void Animation::blendSettled(const std::vector<TimelineState*>& timelines, std::size_t count, bool poseBones)
{
    // BoneBlend::add of one timeline at weight 1 onto fresh sums is each
    // value + 0 in float; no active timeline leaves every sum +0.
    const std::vector<Bone*>& bones = _armature->getBones();
    const std::size_t withTimelines = std::min(count, timelines.size());
    const Armature::SlotsByBone* slotsByBone = poseBones ? slotsPosedWithBones() : nullptr;
    for (std::size_t b = count; b-- > 0;) {
        Bone* bone = bones[b];
        const TimelineState* timeline = b < withTimelines ? timelines[b] : nullptr;
        if (timeline && timeline->getTweenActive()) {
            const SkelTransform& transform = timeline->getTransform();
            const Point& pivot = timeline->getPivot();
            // Adding +0 turns -0 into +0, as the general blend does. Without it, storeTween's
            // comparison by bits could see a change where only the path differed.
            bone->storeTween(transform.x + 0.0f, transform.y + 0.0f, transform.skewX + 0.0f, transform.skewY + 0.0f,
                             transform.scaleX + 0.0f, transform.scaleY + 0.0f);
            bone->getTweenPivot().x = pivot.x + 0.0f;
            bone->getTweenPivot().y = pivot.y + 0.0f;
        } else {
            // A zero tween is neutral, since computePose adds it to the origin: the bone falls
            // back to its setup pose with the user offset.
            bone->storeTween(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            bone->getTweenPivot().x = 0.0f;
            bone->getTweenPivot().y = 0.0f;
        }
        if (!poseBones) continue;
        bone->updatePose();
        if (slotsByBone) poseSlotsOf(*slotsByBone, b, bone);
    }
}

// The entries point into the states' own timeline lists, so they hold only while no state is
// removed or started; advanceTime therefore rebuilds them in each step that has a bone to blend.
void Animation::collectBlendEntries()
{
    // Reused storage: no allocation once the states are playing.
    _blendEntries.clear();
    _blendLayerEnds.clear();
    for (std::size_t l = _layers.size(); l-- > 0;) {
        for (AnimationState* state : _layers[l]) {
            // The weight left by higher layers is not included, because it depends on which
            // timelines are active for each bone.
            _blendEntries.push_back({&state->getTimelinesByBone(), state->getFadeWeight() * state->getWeight()});
        }
        // Marks where the layer's entries stop: a top layer with one state above a layer with two
        // gives 1, 3. An empty layer repeats the mark before it and so adds nothing.
        _blendLayerEnds.push_back(_blendEntries.size());
    }
}

void Animation::dispose()
{
    // The armature pointer marks a live object, so the destructor's call after an explicit dispose
    // returns here and no state is handed back twice.
    if (!_armature) return;
    stop();
    for (auto layer = _layers.rbegin(); layer != _layers.rend(); ++layer) {
        for (auto it = layer->rbegin(); it != layer->rend(); ++it) AnimationState::returnObject(*it);
    }
    _layers.clear();
    _animationList.clear();
    _lastAnimationState = nullptr;
    _armature = nullptr;
    _animationDataList = nullptr;
    _clipBindings.clear();
}

} // namespace skeletal
