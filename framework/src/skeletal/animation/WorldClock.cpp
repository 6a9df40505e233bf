/*
 * Steps a shared list of animatables by the same scaled time and holds a reference on those that
 * are pf::Ref objects from add until remove or clear. Callbacks may change the list in mid-step:
 * removal then blanks the entry instead of erasing it, so indices stay put, and the outermost step
 * squeezes the blanks out when it ends.
 */
#include "skeletal/animation/WorldClock.h"

#include "pf/base/Ref.h"
#include "pf/test/Harness.h"

#include <ctime>
#include <stdexcept>

namespace skeletal {

namespace {

bool s_teardownRegistered = false;

} // namespace

WorldClock& WorldClock::clock()
{
    // Never destroyed: armatures it still holds must not be released during static teardown.
    static WorldClock* shared = new WorldClock();
    if (!s_teardownRegistered) {
        // The shared clock lives for the process; between tests it lets go of its armatures.
        s_teardownRegistered = true;
        pf::SingletonRegistry::add(shared, pf::SingletonRegistry::kServices, [] {
            // Reset before clock() is called below, so that this very call registers the teardown
            // again.
            s_teardownRegistered = false;
            WorldClock::clock().clear();
            WorldClock::clock().setTimeScale(1.0f);
        });
    }
    return *shared;
}

WorldClock::WorldClock() : _time(static_cast<double>(std::time(nullptr))) {}

WorldClock::~WorldClock()
{
    clear();
}

std::size_t WorldClock::size() const
{
    std::size_t count = 0;
    for (const Entry& entry : _animatableList) {
        if (entry.animatable) ++count;
    }
    return count;
}

bool WorldClock::contains(IAnimatable* animatable) const
{
    // Null is refused because it would match the blank entries that removal leaves during a step.
    if (!animatable) throw std::invalid_argument("");
    for (const Entry& entry : _animatableList) {
        if (entry.animatable == animatable) return true;
    }
    return false;
}

void WorldClock::add(IAnimatable* animatable)
{
    if (!animatable) throw std::invalid_argument("");
    // A repeated add changes nothing, so one retain stays paired with one release.
    if (contains(animatable)) return;
    pf::Ref* ref = dynamic_cast<pf::Ref*>(animatable);
    if (ref) ref->retain();
    _animatableList.push_back(Entry{animatable, ref});
}

void WorldClock::remove(IAnimatable* animatable)
{
    if (!animatable) throw std::invalid_argument("");
    for (auto it = _animatableList.begin(); it != _animatableList.end(); ++it) {
        if (it->animatable != animatable) continue;
        // Read before the entry goes and released last, since the release may destroy the
        // animatable and run code that uses this list.
        pf::Ref* ref = it->ref;
        if (_advancing) {
            *it = Entry{nullptr, nullptr};
        } else {
            _animatableList.erase(it);
        }
        if (ref) ref->release();
        return;
    }
}

void WorldClock::clear()
{
    std::vector<Entry> entries;
    // Emptied before any release, so code run by a release finds an empty list, not one being
    // walked.
    entries.swap(_animatableList);
    for (const Entry& entry : entries) {
        if (entry.ref) entry.ref->release();
    }
}

void WorldClock::advanceTime(float passedTime)
{
    if (passedTime < 0.0f) {
        double now = static_cast<double>(std::time(nullptr));
        // With _time at 1000 and the calendar at 1003 this gives 3 seconds; a time scale of 0.5
        // then makes it 1.5.
        passedTime = static_cast<float>(now - _time);
        _time = now;
    }
    passedTime *= _timeScale;

    bool nested = _advancing;
    _advancing = true;
    // Entries appended past this count wait for a later step; the size is checked as well because
    // a callback may clear the list.
    std::size_t count = _animatableList.size();
    for (std::size_t i = 0; i < count && i < _animatableList.size(); ++i) {
        Entry entry = _animatableList[i];
        if (!entry.animatable) continue;
        // Held for the call: a listener may unregister the armature it belongs to.
        if (entry.ref) entry.ref->retain();
        entry.animatable->advanceTime(passedTime);
        if (entry.ref) entry.ref->release();
    }
    // An inner step leaves the blanks alone, as compacting would shift entries under the outer
    // loop's index.
    if (nested) return;
    _advancing = false;

    // Keeps the order: A, blank, C becomes A, C with kept at 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _animatableList.size(); ++i) {
        if (_animatableList[i].animatable) _animatableList[kept++] = _animatableList[i];
    }
    _animatableList.resize(kept);
}

} // namespace skeletal
