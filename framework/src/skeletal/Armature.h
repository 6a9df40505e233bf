#pragma once
// One live instance of a skeleton: owns its bones and slots, an animation
// controller and the display node holding the slots' sprites, and dispatches
// the events raised while it advances at the end of each step.

#include "skeletal/animation/IAnimatable.h"
#include "skeletal/events/EventDispatcher.h"

#include "pf/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pf {
class Node;
}

namespace skeletal {

class Animation;
class AnimationState;
class Bone;
class Event;
class Frame;
class SkelObject;
class Slot;
class TimelineState;

class Armature : public EventDispatcher, public IAnimatable, public pf::Ref {
public:
    // Keeps a reference on the display node.
    explicit Armature(pf::Node* display);
    ~Armature() override;

    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual pf::Ref* getUserData() const { return _userData; }
    virtual void setUserData(pf::Ref* userData);
    virtual pf::Node* getDisplay() const { return _display; }
    virtual Animation* getAnimation() const { return _animation; }
    void advanceTime(float passedTime) override;

    const std::vector<Slot*>& getSlots() const { return _slotList; }
    const std::vector<Bone*>& getBones() const { return _boneList; }
    // Changes whenever the bone list does, so per-bone caches know to rebuild.
    unsigned int getBoneListVersion() const { return _boneListVersion; }

    Slot* getSlot(const std::string& name) const;
    Slot* getSlotByDisplay(const pf::Node* display) const;
    Bone* getBone(const std::string& name) const;
    Bone* getBoneByDisplay(const pf::Node* display) const;

    // With a parent name the named bone adopts the object (an unknown name
    // changes nothing); with null the object becomes a root of this armature.
    void addChild(SkelObject* object, const char* parentName = nullptr);
    void addBone(Bone* bone, const char* parentName = nullptr);
    void removeSlot(Slot* slot);
    void removeSlotByName(const std::string& name);
    void removeBone(Bone* bone);
    void removeBoneByName(const std::string& name);

    // Membership bookkeeping called by SkelObject::setArmature.
    void addSkelObject(SkelObject* object);
    void removeSkelObject(SkelObject* object);

    void updateSlotsZOrder();
    void sortBoneList();
    static bool sortSlot(const Slot* first, const Slot* second);

    void arriveAtFrame(Frame* frame, TimelineState* timelineState, AnimationState* animationState, bool isCross);

    // Counts this armature's slots whose chosen display is a child armature,
    // kept by the slots: with none, starting a clip need not look for child
    // armatures to start it on.
    void noteChildArmatureSlot(int change) { _childArmatureSlots += change; }
    bool hasChildArmatureSlots() const { return _childArmatureSlots > 0; }

    // The slots of each bone of the list, for posing them right after their
    // bone: those of bone i from starts[i] to starts[i + 1] of slots. Kept
    // while the bone and slot lists stay; a slot whose parent is no bone of
    // the list is in none.
    struct SlotsByBone {
        std::vector<std::size_t> starts;
        std::vector<Slot*> slots;
    };
    const SlotsByBone& getSlotsByBone();

    // Numbers the steps of all armatures, never twice: a slot posed with its
    // bone in this step carries it.
    std::uint64_t getPoseStamp() const { return _poseStamp; }
    // Counts the slots posed with their bones in this step.
    void noteSlotsPosedWithBones(std::size_t count) { _slotsPosedWithBones += count; }

    bool isSlotsZOrderChanged() const { return _slotsZOrderChanged; }
    void setSlotsZOrderChanged(bool changed) { _slotsZOrderChanged = changed; }
    // Takes over the caller's reference; dispatched at the end of the step.
    void queueEvent(Event* event);
    // hasEventListener for the types the runtime raises, answered from what
    // was learnt since the registrations last changed: raising an event
    // during a step compares no type names.
    bool listensFor(const std::string& type);

    void dispose();

private:
    using HelpElement = std::pair<int, Bone*>;
    static bool sortHelpElementByLevel(const HelpElement& first, const HelpElement& second);

    std::vector<HelpElement> _helpList;
    std::string _name;
    pf::Ref* _userData = nullptr;
    bool _slotsZOrderChanged = false;
    std::vector<Slot*> _slotList;
    std::vector<Bone*> _boneList;
    std::vector<Event*> _eventQueue;
    // Events being dispatched; kept to reuse its storage between steps.
    std::vector<Event*> _dispatching;
    pf::Node* _display = nullptr;
    Animation* _animation = nullptr;
    unsigned int _boneListVersion = 0;
    // One bit per type the runtime raises; valid for the registrations version noted.
    unsigned int _listenedTypes = 0;
    unsigned int _listenedVersion = 0;
    bool _listenedKnown = false;
    int _childArmatureSlots = 0;
    // Changes whenever the slot list's members do.
    unsigned int _slotListVersion = 0;
    SlotsByBone _slotsByBone;
    std::uint64_t _poseStamp = 0;
    std::size_t _slotsPosedWithBones = 0;
    bool _slotsByBoneKnown = false;
    unsigned int _slotsByBoneBones = 0;
    unsigned int _slotsByBoneSlots = 0;
};

} // namespace skeletal
