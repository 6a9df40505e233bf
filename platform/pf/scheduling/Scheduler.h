#pragma once
// Per-frame updates and timed selectors on any Ref (main thread only).
// Targets are not retained while scheduled: a target destroyed with entries
// left has them purged and a dangling warning recorded. Entries added during
// a frame (main-thread tasks, actions, updates, timers) first run in the next
// frame, with their time counted from there; entries removed during a pass do
// not run later in it; every target called in a pass stays alive until it ends.

#include "pf/base/Ref.h"
#include "pf/base/Selectors.h"

#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pf {

constexpr unsigned int kRepeatForever = UINT_MAX - 1;

class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    // Calls target->update(dt) every frame, by ascending priority then
    // scheduling order. A second call for the same target is ignored.
    void scheduleUpdateForTarget(Ref* target, int priority, bool paused);
    void unscheduleUpdateForTarget(Ref* target);
    bool isUpdateScheduled(Ref* target) const;

    // Fires once the accumulated time reaches the delay (first fire) or the
    // interval (later fires), passing the accumulated time; at most once a
    // frame. repeat n means n + 1 fires; kRepeatForever never stops.
    // Scheduling it again replaces interval, repeat and delay and restarts it.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                          bool paused);
    // Every `interval` seconds, forever.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void scheduleOnce(SEL_SCHEDULE selector, Ref* target, float delay, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    // A target keeps its paused state across its entries; the paused flag of
    // a scheduling call only applies to a target not yet known. A paused
    // target stays known until resumed or destroyed, even with no entries
    // left, so unscheduling and scheduling again leaves it paused.
    void pauseTarget(Ref* target);
    // Pauses a target only if it has a record already; nothing for others.
    void pauseScheduledTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Marks the start of a frame: whatever is scheduled from here on, before
    // or during this frame's pass, first runs in the next frame. The director
    // calls it first thing in a frame; a pass with no begun frame starts one.
    void beginFrame();
    // Per-frame updates, then selectors.
    void update(float dt) override;

    // Counts for tests.
    std::size_t updateCount() const;
    std::size_t selectorCount() const;

private:
    struct UpdateEntry;
    struct SelectorEntry;
    // One per known target. Its live entries point at it, so a pass reads the
    // paused state without a lookup; the map keeps it in place until the
    // target is forgotten, which only happens once it has no live entry.
    struct TargetState {
        bool paused = false;
        int entries = 0;
    };

    TargetState& stateFor(Ref* target, bool paused);
    void dropEntry(Ref* target);
    void forgetIfIdle(std::unordered_map<Ref*, TargetState>::iterator it);
    // Removes the target's entries; its paused state is kept only when asked
    // (unscheduling), not when the target is destroyed.
    std::size_t purge(Ref* target, bool keepPausedState);

    // Marks an entry dead; one removed while a pass runs is kept until it ends.
    template <class Entry> void retire(std::shared_ptr<Entry>& entry, std::vector<std::shared_ptr<Entry>>& retired);
    void retire(std::shared_ptr<UpdateEntry>& entry);
    void retire(std::shared_ptr<SelectorEntry>& entry);

    std::vector<std::shared_ptr<UpdateEntry>> m_updates;
    std::vector<std::shared_ptr<SelectorEntry>> m_selectors;
    // What the outermost running pass walks, reused from pass to pass; the
    // entries removed meanwhile stay alive in the retired lists.
    std::vector<UpdateEntry*> m_passUpdates;
    std::vector<SelectorEntry*> m_passSelectors;
    std::vector<std::shared_ptr<UpdateEntry>> m_retiredUpdates;
    std::vector<std::shared_ptr<SelectorEntry>> m_retiredSelectors;
    std::vector<Ref*> m_passHeld;
    bool m_inPass = false;
    std::unordered_map<Ref*, TargetState> m_targets;
    unsigned long m_nextOrder = 0;
    unsigned long m_frame = 0;
    bool m_frameBegun = false;
    int m_registryId = 0;
};

} // namespace pf
