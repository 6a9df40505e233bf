/*
 * Keeps the flat lists of a skeleton's bones and slots and steps them in advanceTime(): first the
 * animation controller, then bones and slots it has not posed, then the z-order, then the queued
 * events. The tree links live in the bones; objects enter and leave the lists here through
 * addSkelObject() and removeSkelObject() when their armature is set. The lists hold a reference on
 * each member, and their version counters tell caches when to rebuild. Bones are sorted deepest
 * first, so the walks from the back pose a parent before its children.
 */
#include "skeletal/Armature.h"

#include "skeletal/Bone.h"
#include "skeletal/Slot.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/display/IDisplayBridge.h"
#include "skeletal/events/AnimationEvent.h"
#include "skeletal/events/ArmatureEvent.h"
#include "skeletal/events/FrameEvent.h"
#include "skeletal/objects/Frame.h"

#include "pf/scene/Node.h"

#include <algorithm>
#include <cassert>

namespace skeletal {

Armature::Armature(pf::Node* display) : _display(display)
{
    if (_display) _display->retain();
    _animation = new Animation(this);
}

Armature::~Armature()
{
    // Does nothing if dispose() already ran. The display is released only here, so getDisplay()
    // still works on a disposed armature.
    dispose();
    pf::safeRelease(_display);
}

void Armature::setUserData(pf::Ref* userData)
{
    if (userData == _userData) return;
    pf::assignRetained(_userData, userData);
}

Slot* Armature::getSlot(const std::string& name) const
{
    for (Slot* slot : _slotList) {
        if (slot->getName() == name) return slot;
    }
    return nullptr;
}

Slot* Armature::getSlotByDisplay(const pf::Node* display) const
{
    if (!display) return nullptr;
    for (Slot* slot : _slotList) {
        if (slot->getDisplay() == display) return slot;
    }
    return nullptr;
}

Bone* Armature::getBone(const std::string& name) const
{
    for (Bone* bone : _boneList) {
        if (bone->getName() == name) return bone;
    }
    return nullptr;
}

Bone* Armature::getBoneByDisplay(const pf::Node* display) const
{
    Slot* slot = getSlotByDisplay(display);
    return slot ? slot->getParent() : nullptr;
}

void Armature::addChild(SkelObject* object, const char* parentName)
{
    assert(object);
    if (!object) return;
    if (parentName) {
        if (Bone* bone = getBone(parentName)) bone->addChild(object);
        return;
    }
    // Leaving the old parent gives up that parent's reference, possibly the last one. This one
    // bridges the gap until setArmature() has put the object in this armature's list, which takes
    // its own.
    object->retain();
    if (Bone* parent = object->getParent()) parent->removeChild(object);
    object->setArmature(this);
    object->release();
}

void Armature::addBone(Bone* bone, const char* parentName)
{
    addChild(bone, parentName);
}

void Armature::removeSlot(Slot* slot)
{
    assert(slot);
    if (!slot || std::find(_slotList.begin(), _slotList.end(), slot) == _slotList.end()) return;
    // A parent's removeChild() also clears the armature, so the slot leaves both the tree and the
    // list. A root slot has no parent to do that and is detached directly.
    if (Bone* parent = slot->getParent()) {
        parent->removeChild(slot);
    } else {
        slot->setArmature(nullptr);
    }
}

void Armature::removeSlotByName(const std::string& name)
{
    if (Slot* slot = getSlot(name)) removeSlot(slot);
}

void Armature::removeBone(Bone* bone)
{
    assert(bone);
    if (!bone || std::find(_boneList.begin(), _boneList.end(), bone) == _boneList.end()) return;
    if (Bone* parent = bone->getParent()) {
        parent->removeChild(bone);
    } else {
        bone->setArmature(nullptr);
    }
}

void Armature::removeBoneByName(const std::string& name)
{
    if (Bone* bone = getBone(name)) removeBone(bone);
}

void Armature::addSkelObject(SkelObject* object)
{
    if (auto* slot = dynamic_cast<Slot*>(object)) {
        // Adding a member twice is ignored, which keeps exactly one list reference per member for
        // removeSkelObject() to give back.
        if (std::find(_slotList.begin(), _slotList.end(), slot) != _slotList.end()) return;
        slot->retain();
        _slotList.push_back(slot);
        ++_slotListVersion;
    } else if (auto* bone = dynamic_cast<Bone*>(object)) {
        if (std::find(_boneList.begin(), _boneList.end(), bone) != _boneList.end()) return;
        bone->retain();
        _boneList.push_back(bone);
        ++_boneListVersion;
        sortBoneList();
    }
}

void Armature::removeSkelObject(SkelObject* object)
{
    if (auto* slot = dynamic_cast<Slot*>(object)) {
        auto it = std::find(_slotList.begin(), _slotList.end(), slot);
        if (it == _slotList.end()) return;
        // Erased before the release, since that may destroy the slot. Removal needs no new sort,
        // because erasing keeps the order of the rest.
        _slotList.erase(it);
        ++_slotListVersion;
        slot->release();
    } else if (auto* bone = dynamic_cast<Bone*>(object)) {
        auto it = std::find(_boneList.begin(), _boneList.end(), bone);
        if (it == _boneList.end()) return;
        _boneList.erase(it);
        ++_boneListVersion;
        bone->release();
    }
}

bool Armature::sortSlot(const Slot* first, const Slot* second)
{
    return first->getZOrder() > second->getZOrder();
}

bool Armature::sortHelpElementByLevel(const HelpElement& first, const HelpElement& second)
{
    return first.first > second.first;
}

void Armature::updateSlotsZOrder()
{
    // Sorts by falling z, equal values keeping their order. Slots with z 0, 2, 1 become 2, 1, 0
    // and are then added to the display as 0, 1, 2. The list version stays as it is because the
    // members are the same.
    std::stable_sort(_slotList.begin(), _slotList.end(), sortSlot);
    // Lowest first: each re-add appends, so the highest z ends up drawn last.
    for (auto it = _slotList.rbegin(); it != _slotList.rend(); ++it) {
        Slot* slot = *it;
        if (slot->isDisplayOnStage() && slot->getDisplayBridge()) slot->getDisplayBridge()->addDisplay(_display, -1);
    }
    _slotsZOrderChanged = false;
}

const Armature::SlotsByBone& Armature::getSlotsByBone()
{
    // The known flag is needed because the version counters start at 0 on both sides and would
    // match before anything was built. The returned reference shows new contents after the next
    // rebuild, so do not hold on to ranges across list changes.
    if (_slotsByBoneKnown && _slotsByBoneBones == _boneListVersion && _slotsByBoneSlots == _slotListVersion)
        return _slotsByBone;
    // One entry more than there are bones, so the last bone's range has an end too. Bones with 2,
    // 0 and 1 slots give starts 0, 2, 2, 3.
    _slotsByBone.starts.assign(_boneList.size() + 1, 0);
    _slotsByBone.slots.clear();
    for (std::size_t b = 0; b < _boneList.size(); ++b) {
        _slotsByBone.starts[b] = _slotsByBone.slots.size();
        for (Slot* slot : _slotList) {
            if (slot->getParent() == _boneList[b]) _slotsByBone.slots.push_back(slot);
        }
    }
    _slotsByBone.starts[_boneList.size()] = _slotsByBone.slots.size();
    _slotsByBoneKnown = true;
    _slotsByBoneBones = _boneListVersion;
    _slotsByBoneSlots = _slotListVersion;
    return _slotsByBone;
}

void Armature::sortBoneList()
{
    if (_boneList.empty()) return;
    _helpList.clear();
    for (Bone* bone : _boneList) {
        int level = 0;
        // The bone itself counts, so a root has level 1, its child 2 and its grandchild 3. Sorted
        // by falling level, the grandchild comes first and the root last.
        for (const Bone* current = bone; current; current = current->getParent()) ++level;
        _helpList.emplace_back(level, bone);
    }
    std::stable_sort(_helpList.begin(), _helpList.end(), sortHelpElementByLevel);
    for (std::size_t i = 0; i < _helpList.size(); ++i) _boneList[i] = _helpList[i].second;
    _helpList.clear();
    // Reordering alone also counts as a change, because caches such as getSlotsByBone() address
    // bones by their position.
    ++_boneListVersion;
}

void Armature::arriveAtFrame(Frame* frame, TimelineState*, AnimationState* animationState, bool)
{
    if (!frame) return;
    // The event is only built when somebody listens. It waits in the queue until the end of the
    // step, while the action below starts its clip at once.
    if (!frame->getEvent().empty() && listensFor(FrameEvent::ANIMATION_FRAME_EVENT)) {
        auto* event = new FrameEvent(FrameEvent::ANIMATION_FRAME_EVENT);
        event->setAnimationState(animationState);
        event->setFrameLabel(frame->getEvent());
        queueEvent(event);
    }
    if (!frame->getAction().empty() && animationState && animationState->getIsPlaying() && _animation) {
        _animation->gotoAndPlay(frame->getAction());
    }
}

bool Armature::listensFor(const std::string& type)
{
    // Known by address: the runtime raises only these constants.
    static const std::string* const raised[] = {
        &AnimationEvent::FADE_IN,           &AnimationEvent::FADE_OUT,          &AnimationEvent::START,
        &AnimationEvent::COMPLETE,          &AnimationEvent::LOOP_COMPLETE,     &AnimationEvent::FADE_IN_COMPLETE,
        &AnimationEvent::FADE_OUT_COMPLETE, &FrameEvent::ANIMATION_FRAME_EVENT, &FrameEvent::BONE_FRAME_EVENT};
    constexpr unsigned int kRaised = sizeof raised / sizeof raised[0];
    unsigned int bit = 0;
    while (bit < kRaised && raised[bit] != &type)
        ++bit;
    // Only the address is compared, so a different string object with the same text takes this
    // slower lookup and still gets a correct answer.
    if (bit == kRaised) return hasEventListener(type);
    // Any change of registrations makes all the bits stale, so they are learnt again together.
    // COMPLETE is entry 3 of the table and so is answered from bit 3, mask 8.
    if (!_listenedKnown || _listenedVersion != registrationsVersion()) {
        _listenedTypes = 0;
        for (unsigned int i = 0; i < kRaised; ++i) {
            if (hasEventListener(*raised[i])) _listenedTypes |= 1u << i;
        }
        _listenedVersion = registrationsVersion();
        _listenedKnown = true;
    }
    return (_listenedTypes >> bit) & 1u;
}

void Armature::queueEvent(Event* event)
{
    if (event) _eventQueue.push_back(event);
}

void Armature::advanceTime(float passedTime)
{
    if (!_animation) return;
    // A listener may drop the last reference to this armature.
    retain();

    static std::uint64_t s_poseStamps = 0;
    // A fresh stamp makes the marks of earlier steps stale, so only slots posed with their bone
    // during this step are skipped below.
    _poseStamp = ++s_poseStamps;
    _slotsPosedWithBones = 0;
    // The controller poses each bone as it blends it, roots first as below,
    // and mostly the bone's slots with it.
    const bool bonesPosed = _animation->advanceTime(passedTime, true);

    // Starts at 0, and so does not run, when the controller has posed the bones.
    for (std::size_t i = bonesPosed ? 0 : _boneList.size(); i-- > 0;) {
        // Posing could shorten the list; the index is checked again rather than trusted.
        if (i >= _boneList.size()) continue;
        _boneList[i]->updatePose();
    }
    // With every slot posed with its bone (and so no child armature shown)
    // there is nothing left to walk.
    for (std::size_t i = _slotsPosedWithBones == _slotList.size() ? 0 : _slotList.size(); i-- > 0;) {
        if (i >= _slotList.size()) continue;
        Slot* slot = _slotList[i];
        // Posed with its bone, and no slot shows a child armature.
        if (slot->_posedStamp == _poseStamp) continue;
        slot->updatePose();
        if (slot->isDisplayOnStage()) {
            // A child armature advances only while its slot is on stage; otherwise its time stands
            // still as far as this step goes.
            if (Armature* child = slot->getChildArmature()) child->advanceTime(passedTime);
        }
    }

    if (_slotsZOrderChanged) {
        updateSlotsZOrder();
        auto* event = new ArmatureEvent(ArmatureEvent::Z_ORDER_UPDATED);
        dispatchEvent(event);
        event->autorelease();
    }

    if (!_eventQueue.empty()) {
        // Events raised by listeners during this dispatch wait for the next step.
        std::vector<Event*> nested;
        // A listener may call advanceTime() on this armature again. _dispatching is then still
        // being walked, so the inner step takes its batch into its own local vector instead of
        // swapping the outer one away.
        std::vector<Event*>& batch = _dispatching.empty() ? _dispatching : nested;
        batch.swap(_eventQueue);
        for (Event* event : batch) {
            event->setDispatcher(this);
            dispatchEvent(event);
            event->release();
        }
        batch.clear();
    }

    release();
}

void Armature::dispose()
{
    // The animation doubles as the mark of a live armature: once it is gone, dispose() and
    // advanceTime() return at once.
    if (!_animation) return;
    pf::safeRelease(_userData);
    _animation->dispose();
    pf::safeRelease(_animation);

    // The members are moved to a local list first. If disposing one leads back to
    // removeSkelObject(), it finds no entry, so the reference is not released twice and this walk
    // is not disturbed.
    std::vector<Slot*> slots;
    slots.swap(_slotList);
    ++_slotListVersion;
    for (Slot* slot : slots) {
        slot->dispose();
        slot->release();
    }
    std::vector<Bone*> bones;
    bones.swap(_boneList);
    ++_boneListVersion;
    for (Bone* bone : bones) {
        bone->dispose();
        bone->release();
    }
    std::vector<Event*> events;
    events.swap(_eventQueue);
    // Events still waiting are dropped undelivered; the queue owned their references.
    for (Event* event : events) event->release();
}

} // namespace skeletal
