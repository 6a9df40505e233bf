/*
 * Holds the tree side of a skeleton: a bone keeps a reference on each child bone or slot and hands
 * its armature down to them, so whole subtrees join or leave the armature together. One slot
 * serves as the bone's own, and display, child armature and colour calls go to it. When a timeline
 * reaches a frame, the bone updates that slot, queues the frame's event on the armature and starts
 * the frame's action on the slot's child armature.
 */
#include "skeletal/Bone.h"

#include "skeletal/Armature.h"
#include "skeletal/Slot.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/animation/AnimationState.h"
#include "skeletal/display/IDisplayBridge.h"
#include "skeletal/events/FrameEvent.h"
#include "skeletal/objects/TransformFrame.h"

#include <algorithm>
#include <cassert>

namespace skeletal {

Bone::Bone()
{
    _scaleType = 2;
}

Bone::~Bone()
{
    Bone::dispose();
}

void Bone::setVisible(bool visible)
{
    if (_visible == visible) return;
    _visible = visible;
    // Only slots directly under this bone are told; child bones keep their own flag.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        if (auto* slot = dynamic_cast<Slot*>(*it)) slot->updateVisible(visible);
    }
}

void Bone::setArmature(Armature* armature)
{
    // Leaving an armature gives up its list's reference, which may be the last, while the children
    // still have to be walked.
    retain();
    SkelObject::setArmature(armature);
    // Index walk: a child's setArmature may not change this list, but stay safe if it does.
    for (std::size_t i = _children.size(); i-- > 0;) {
        if (i < _children.size()) _children[i]->setArmature(_armature);
    }
    release();
}

void Bone::dispose()
{
    if (_childrenDisposed) return;
    SkelObject::dispose();
    // Set before the children are disposed and not reset, so addChild() refuses new children from
    // here on.
    _childrenDisposed = true;
    std::vector<SkelObject*> children;
    children.swap(_children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->dispose();
        (*it)->release();
    }
    _slot = nullptr;
}

Armature* Bone::getChildArmature() const
{
    return _slot ? _slot->getChildArmature() : nullptr;
}

pf::Node* Bone::getDisplay() const
{
    return _slot ? _slot->getDisplay() : nullptr;
}

void Bone::setDisplay(pf::Node* display)
{
    if (_slot) _slot->setDisplay(display);
}

bool Bone::contains(const SkelObject* object) const
{
    assert(object);
    if (!object || object == this) return false;
    // Climbs from the object towards the root, so the cost depends on its depth and not on the
    // number of children. A bone does not contain itself.
    for (const SkelObject* ancestor = object; ancestor; ancestor = ancestor->getParent()) {
        if (ancestor == this) return true;
    }
    return false;
}

void Bone::addChild(SkelObject* object)
{
    assert(object);
    assert(object != this);
    auto* bone = dynamic_cast<Bone*>(object);
    assert(!(bone && bone->contains(this)));
    // Repeats the asserts for builds where they are compiled out. A bone placed under its own
    // descendant would close a loop, and walks along getParent(), as in contains() or
    // sortBoneList(), would not end.
    if (!object || object == this || (bone && bone->contains(this)) || _childrenDisposed) return;

    // Our reference is taken first so leaving the old parent cannot destroy it.
    object->retain();
    if (object->getParent()) object->getParent()->removeChild(object);
    _children.push_back(object);
    // The parent must be set before the armature: joining the armature sorts its bone list by
    // depth, and a bone without its parent link would be counted as a root.
    object->setParent(this);
    object->setArmature(_armature);
    // The first slot to arrive while the place is empty becomes the bone's own; further slots are
    // plain children.
    if (!_slot) {
        if (auto* slot = dynamic_cast<Slot*>(object)) _slot = slot;
    }
}

void Bone::removeChild(SkelObject* object)
{
    assert(object);
    auto it = std::find(_children.begin(), _children.end(), object);
    assert(it != _children.end());
    if (it == _children.end()) return;
    // All links are cut before the release at the end, which may destroy the object.
    _children.erase(it);
    object->setParent(nullptr);
    object->setArmature(nullptr);
    if (object == _slot) _slot = nullptr;
    object->release();
}

void Bone::getSlots(std::vector<Slot*>& list) const
{
    list.clear();
    for (SkelObject* child : _children) {
        if (auto* slot = dynamic_cast<Slot*>(child)) list.push_back(slot);
    }
}

void Bone::arriveAtFrame(TransformFrame* frame, TimelineState*, AnimationState* animationState, bool)
{
    // With no frame the slot gets display index -1 and nothing else happens, so animationState is
    // not read on this path.
    if (!frame) {
        if (_slot) _slot->changeDisplay(-1);
        return;
    }

    int mixingType = animationState->getMixingTransform(_name);
    // The slot follows this state only if the state controls displays, the mixing value is 2 or
    // -1, and _displayController is empty or names the state. The event and the action below do
    // not depend on this.
    if (animationState->getDisplayControl() && (mixingType == 2 || mixingType == -1) &&
        (_displayController.empty() || _displayController == animationState->getName()) && _slot) {
        int displayIndex = frame->getDisplayIndex();
        std::optional<int> z = frame->getZOrder();
        // The z-order is touched only for a frame that has a display and a z that differs. The
        // flag makes the armature sort once at the end of its step, however many bones set it.
        if (displayIndex >= 0 && z && static_cast<float>(*z) != _slot->getTweenZOrder()) {
            _slot->setTweenZOrder(static_cast<float>(*z));
            if (_armature) _armature->setSlotsZOrderChanged(true);
        }
        _slot->changeDisplay(displayIndex);
        _slot->updateVisible(frame->getVisible());
    }

    if (!frame->getEvent().empty() && _armature && _armature->listensFor(FrameEvent::BONE_FRAME_EVENT)) {
        auto* event = new FrameEvent(FrameEvent::BONE_FRAME_EVENT);
        event->setBone(this);
        event->setAnimationState(animationState);
        event->setFrameLabel(frame->getEvent());
        _armature->queueEvent(event);
    }

    if (!frame->getAction().empty() && _slot) {
        if (Armature* child = _slot->getChildArmature()) child->getAnimation()->gotoAndPlay(frame->getAction());
    }
}

void Bone::updateColor(float alphaOffset, float redOffset, float greenOffset, float blueOffset, float alphaMultiplier,
                       float redMultiplier, float greenMultiplier, float blueMultiplier, bool changed)
{
    if (!_slot) return;
    // The previous call's flag forces one more update after a change ends, so the bridge also gets
    // the final values. Calls with changed true, false, false update on the first two and skip the
    // third.
    if (changed || _isColorChanged) {
        IDisplayBridge* bridge = _slot->getDisplayBridge();
        if (bridge) bridge->updateColor(alphaOffset, redOffset, greenOffset, blueOffset, alphaMultiplier,
                                               redMultiplier, greenMultiplier, blueMultiplier);
    }
    _isColorChanged = changed;
}

void setMultipleBonesVisibilityOnArmature(Armature* armature, const std::vector<std::string>& names, bool visible)
{
    if (!armature) return;
    for (const std::string& name : names) {
        // Names the armature does not know are skipped.
        if (Bone* bone = armature->getBone(name)) bone->setVisible(visible);
    }
}

} // namespace skeletal
