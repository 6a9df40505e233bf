/*
 * Keeps the list of things a slot can show, picks one by index and hands it to the display bridge.
 * A new choice first refreshes the cached child armature, then reaches the bridge, then starts the
 * child's own playback, and ends by working out whether a display is on stage. The armature is
 * told when the slot starts or stops showing a child and when a display is newly added, so its
 * count and draw order follow. After disposal the bridge pointer is null, and calls that need it
 * return early.
 */
#include "skeletal/Slot.h"

#include "skeletal/Armature.h"
#include "skeletal/Bone.h"
#include "skeletal/animation/Animation.h"
#include "skeletal/display/IDisplayBridge.h"
#include "skeletal/objects/DisplayData.h"

#include "pf/scene/Node.h"

#include <cstdint>
#include <cstring>

namespace skeletal {

Slot::Slot(IDisplayBridge* displayBridge) : _displayBridge(displayBridge)
{
    _scaleType = 1;
    // The interface says nothing of reference counting, so the cast looks for a counted side; a
    // bridge without one must outlive its use here.
    _bridgeRef = dynamic_cast<pf::Ref*>(displayBridge);
    if (_bridgeRef) _bridgeRef->retain();
}

Slot::~Slot()
{
    Slot::dispose();
}

void Slot::dispose()
{
    // The bridge pointer doubles as the mark of a live slot: the destructor's call after an
    // explicit dispose finds it null and leaves.
    if (!_displayBridge) return;
    // Before the armature link goes with the base's dispose.
    showChildArmature(nullptr);
    SkelObject::dispose();
    _displayBridge = nullptr;
    pf::safeRelease(_bridgeRef);
    // The member list is emptied before the first release, so whatever a release sets off never
    // meets half-released entries in it.
    std::vector<pf::Ref*> entries;
    entries.swap(_displayList);
    for (pf::Ref* entry : entries) {
        if (entry) entry->release();
    }
    _displayDataList = nullptr;
}

void Slot::setVisible(bool visible)
{
    if (_visible == visible) return;
    _visible = visible;
    updateVisible(visible);
}

void Slot::updateVisible(bool visible)
{
    if (!_displayBridge) return;
    bool parentVisible = _parent ? _parent->getVisible() : true;
    _displayBridge->setVisible(parentVisible && _visible && visible);
}

void Slot::setArmature(Armature* armature)
{
    retain();
    // The count of slots showing a child moves with the slot, one off the old armature and one
    // onto the new.
    if (_childArmature && _armature) _armature->noteChildArmatureSlot(-1);
    SkelObject::setArmature(armature);
    if (_childArmature && _armature) _armature->noteChildArmatureSlot(1);
    if (_displayBridge) {
        if (_armature) {
            _armature->setSlotsZOrderChanged(true);
            _displayBridge->addDisplay(_armature->getDisplay(), -1);
        } else {
            _displayBridge->removeDisplay();
        }
    }
    release();
}

void Slot::setZOrder(float zOrder)
{
    if (zOrder == getZOrder()) return;
    // Solves the z-order sum for the offset: with origin 2 and tween 0.5, asking for 5 stores 2.5.
    // Later tween changes still shift the result.
    _offsetZOrder = zOrder - _originZOrder - _tweenZOrder;
    if (_armature) _armature->setSlotsZOrderChanged(true);
}

pf::Ref* Slot::displayEntry() const
{
    if (_displayIndex < 0 || static_cast<std::size_t>(_displayIndex) >= _displayList.size()) return nullptr;
    return _displayList[static_cast<std::size_t>(_displayIndex)];
}

void Slot::storeDisplayEntry(pf::Ref* object)
{
    std::size_t index = static_cast<std::size_t>(_displayIndex);
    // Retained before the old entry is released, so storing the same object again cannot destroy
    // it. Callers check the index first.
    if (object) object->retain();
    if (_displayList[index]) _displayList[index]->release();
    _displayList[index] = object;
    refreshChildArmature();
}

void Slot::refreshChildArmature()
{
    showChildArmature(dynamic_cast<Armature*>(displayEntry()));
}

void Slot::showChildArmature(Armature* child)
{
    // Only a switch between some child and none changes the count; replacing one child by another
    // leaves it alone.
    if (_armature && (child != nullptr) != (_childArmature != nullptr))
        _armature->noteChildArmatureSlot(child ? 1 : -1);
    _childArmature = child;
}

void Slot::refreshOnStage()
{
    _isDisplayOnStage = !_isHideDisplay && _displayBridge && _displayBridge->getDisplay();
}

pf::Node* Slot::getDisplay() const
{
    if (_childArmature) return _childArmature->getDisplay();
    return dynamic_cast<pf::Node*>(displayEntry());
}

void Slot::setDisplay(pf::Node* display)
{
    if (!displayEntryIndexValid()) return;
    storeDisplayEntry(display);
    setDisplayObject(display);
}

void Slot::setChildArmature(Armature* armature)
{
    if (!displayEntryIndexValid()) return;
    storeDisplayEntry(armature);
    if (armature) setDisplayObject(armature->getDisplay());
}

void Slot::setDisplayList(const std::vector<pf::Ref*>& list)
{
    // The new entries are retained first, so an object found in both lists survives the release of
    // the old one.
    for (pf::Ref* entry : list) {
        if (entry) entry->retain();
    }
    std::vector<pf::Ref*> old;
    old.swap(_displayList);
    _displayList = list;
    refreshChildArmature();
    for (pf::Ref* entry : old) {
        if (entry) entry->release();
    }
    if (_displayIndex >= 0) {
        // Without this reset, choosing index 0 again after 0 was shown would look like no change,
        // and the new list's entry would not reach the bridge.
        _displayIndex = -1;
        showChildArmature(nullptr);
        changeDisplay(-1);
    }
}

void Slot::setDisplayObject(pf::Ref* display)
{
    if (!_displayBridge) return;
    // The bridge may show another sprite now, which has no matrix yet.
    _transformGiven = false;
    // A bridge that already shows something just swaps it; an empty one must also be placed under
    // the armature's display, which calls for a new z-order sort.
    if (_displayBridge->getDisplay()) {
        _displayBridge->setDisplay(display);
    } else {
        _displayBridge->setDisplay(display);
        if (_armature) {
            _displayBridge->addDisplay(_armature->getDisplay(), -1);
            _armature->setSlotsZOrderChanged(true);
        }
    }
    updateChildArmatureAnimation();
    refreshOnStage();
}

void Slot::changeDisplay(int index)
{
    if (!_displayBridge) return;
    if (index < 0) {
        if (!_isHideDisplay) {
            _isHideDisplay = true;
            _displayBridge->removeDisplay();
            updateChildArmatureAnimation();
        }
    } else {
        bool unhidden = false;
        if (_isHideDisplay) {
            _isHideDisplay = false;
            unhidden = true;
            if (_armature) {
                _displayBridge->addDisplay(_armature->getDisplay(), -1);
                _armature->setSlotsZOrderChanged(true);
            }
        }
        int length = static_cast<int>(_displayList.size());
        if (length > 0) {
            // With three entries, index 7 becomes 2. The clamp comes before the comparison, so
            // asking for 7 twice changes the display once.
            if (index >= length) index = length - 1;
            if (index != _displayIndex) {
                _displayIndex = index;
                refreshChildArmature();
                pf::Ref* entry = displayEntry();
                setDisplayObject(_childArmature ? _childArmature->getDisplay() : entry);
                if (_displayDataList && static_cast<std::size_t>(index) < _displayDataList->size()) {
                    _origin = (*_displayDataList)[static_cast<std::size_t>(index)]->getTransform();
                    // The origin was written directly, not through setOrigin, so the pose has to
                    // be marked here.
                    markInputsChanged();
                }
            } else if (unhidden) {
                // Hiding stopped the child and made it forget its clip, so showing the same entry
                // again has to start it anew.
                updateChildArmatureAnimation();
            }
        }
    }
    refreshOnStage();
}

void Slot::updateChildArmatureAnimation()
{
    Armature* child = _childArmature;
    if (!child) return;
    Animation* childAnimation = child->getAnimation();
    if (!childAnimation) return;
    if (_isHideDisplay) {
        childAnimation->stop();
        childAnimation->forgetLastAnimationState();
        return;
    }
    Animation* ownAnimation = _armature ? _armature->getAnimation() : nullptr;
    const char* current = ownAnimation ? ownAnimation->getMovementID() : nullptr;
    // The child follows the owner's current clip when it has one of that name, and otherwise plays
    // by its own rules.
    if (current && childAnimation->hasAnimation(current)) {
        childAnimation->gotoAndPlay(current);
    } else {
        childAnimation->play();
    }
}

void Slot::update()
{
    updatePose();
}

} // namespace skeletal
