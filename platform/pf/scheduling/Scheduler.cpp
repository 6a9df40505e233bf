#include "pf/scheduling/Scheduler.h"

#include "pf/base/Log.h"
#include "pf/base/RefRegistry.h"
#include "pf/base/Thread.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace pf {

struct Scheduler::UpdateEntry {
    Ref* target;
    int priority;
    unsigned long order;
    unsigned long firstFrame;
    // The target's record, which outlives every live entry of it.
    const TargetState* state;
    bool dead = false;
};

struct Scheduler::SelectorEntry {
    Ref* target;
    SEL_SCHEDULE selector;
    float interval;
    unsigned int repeat;
    float delay;
    unsigned long firstFrame;
    const TargetState* state;
    float elapsed = 0.0f;
    bool useDelay = false;
    unsigned int fired = 0;
    bool dead = false;
};

namespace {

// Keeps every target called in a pass alive until the pass ends, in a list
// that outlives the pass so the steady pass allocates nothing.
class PassKeepAlive {
public:
    explicit PassKeepAlive(std::vector<Ref*>& refs) : m_refs(refs), m_base(refs.size()) {}
    ~PassKeepAlive()
    {
        // By index: a release may end in a nested pass that uses the list too.
        for (std::size_t i = m_base; i < m_refs.size(); ++i)
            m_refs[i]->release();
        m_refs.resize(m_base);
    }
    PassKeepAlive(const PassKeepAlive&) = delete;
    PassKeepAlive& operator=(const PassKeepAlive&) = delete;

    void hold(Ref* r)
    {
        r->retain();
        m_refs.push_back(r);
    }

private:
    std::vector<Ref*>& m_refs;
    std::size_t m_base;
};

} // namespace

Scheduler::Scheduler()
{
    // The pass lists' room made up front: the first frames allocate nothing,
    // nor does a run whose bricks schedule a few hundred objects.
    m_passUpdates.reserve(512);
    m_passSelectors.reserve(512);
    m_retiredUpdates.reserve(512);
    m_retiredSelectors.reserve(512);
    m_passHeld.reserve(1024);
    m_registryId = RefRegistry::addRegistry([this](Ref* r) -> std::string {
        std::size_t n = purge(r, false);
        return n ? "scheduler entries: " + std::to_string(n) : std::string();
    });
}

Scheduler::~Scheduler()
{
    RefRegistry::removeRegistry(m_registryId);
}

template <class Entry> void Scheduler::retire(std::shared_ptr<Entry>& entry, std::vector<std::shared_ptr<Entry>>& retired)
{
    entry->dead = true;
    // A running pass may still hold it: it goes once the pass has ended.
    if (m_inPass) retired.push_back(std::move(entry));
}

void Scheduler::retire(std::shared_ptr<UpdateEntry>& entry)
{
    retire(entry, m_retiredUpdates);
}

void Scheduler::retire(std::shared_ptr<SelectorEntry>& entry)
{
    retire(entry, m_retiredSelectors);
}

Scheduler::TargetState& Scheduler::stateFor(Ref* target, bool paused)
{
    auto it = m_targets.find(target);
    if (it == m_targets.end()) {
        it = m_targets.emplace(target, TargetState{paused, 0}).first;
        target->markRegistered();
    }
    return it->second;
}

void Scheduler::dropEntry(Ref* target)
{
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    --it->second.entries;
    forgetIfIdle(it);
}

void Scheduler::forgetIfIdle(std::unordered_map<Ref*, TargetState>::iterator it)
{
    // A paused target stays known without entries, so rescheduling it does not resume it.
    if (it->second.entries <= 0 && !it->second.paused) m_targets.erase(it);
}

void Scheduler::scheduleUpdateForTarget(Ref* target, int priority, bool paused)
{
    PF_ASSERT_MAIN_THREAD();
    if (!target) {
        log("pf: scheduleUpdate with a null target ignored");
        return;
    }
    if (isUpdateScheduled(target)) return;
    TargetState& state = stateFor(target, paused);
    auto entry = std::make_shared<UpdateEntry>(UpdateEntry{target, priority, m_nextOrder++, m_frame + 1, &state});
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), entry,
                                [](const std::shared_ptr<UpdateEntry>& a, const std::shared_ptr<UpdateEntry>& b) {
                                    return a->priority < b->priority;
                                });
    m_updates.insert(pos, entry);
    ++state.entries;
}

void Scheduler::unscheduleUpdateForTarget(Ref* target)
{
    PF_ASSERT_MAIN_THREAD();
    for (auto it = m_updates.begin(); it != m_updates.end(); ++it) {
        if ((*it)->target == target) {
            retire(*it);
            m_updates.erase(it);
            dropEntry(target);
            return;
        }
    }
}

bool Scheduler::isUpdateScheduled(Ref* target) const
{
    return std::any_of(m_updates.begin(), m_updates.end(), [target](const auto& e) { return e->target == target; });
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                                 bool paused)
{
    PF_ASSERT_MAIN_THREAD();
    if (!selector || !target) {
        log("pf: scheduleSelector with a null selector or target ignored");
        return;
    }
    // A reschedule is a fresh entry: it restarts its time and, like any entry
    // added during a frame, waits for the next one.
    unscheduleSelector(selector, target);
    TargetState& state = stateFor(target, paused);
    auto entry = std::make_shared<SelectorEntry>(SelectorEntry{
        target, selector, std::max(0.0f, interval), repeat, std::max(0.0f, delay), m_frame + 1, &state});
    entry->useDelay = entry->delay > 0.0f;
    m_selectors.push_back(entry);
    ++state.entries;
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    scheduleSelector(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::scheduleOnce(SEL_SCHEDULE selector, Ref* target, float delay, bool paused)
{
    scheduleSelector(selector, target, 0.0f, 0, delay, paused);
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target)
{
    PF_ASSERT_MAIN_THREAD();
    for (auto it = m_selectors.begin(); it != m_selectors.end(); ++it) {
        if ((*it)->target == target && (*it)->selector == selector) {
            retire(*it);
            m_selectors.erase(it);
            dropEntry(target);
            return;
        }
    }
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const
{
    return std::any_of(m_selectors.begin(), m_selectors.end(),
                       [&](const auto& e) { return e->target == target && e->selector == selector; });
}

std::size_t Scheduler::purge(Ref* target, bool keepPausedState)
{
    std::size_t removed = 0;
    // Most objects that go have no entry here: no walk of the lists for them.
    auto known = m_targets.find(target);
    if (known == m_targets.end()) return 0;
    if (known->second.entries <= 0) {
        if (keepPausedState)
            forgetIfIdle(known);
        else
            m_targets.erase(known);
        return 0;
    }
    for (auto it = m_updates.begin(); it != m_updates.end();) {
        if ((*it)->target == target) {
            retire(*it);
            it = m_updates.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    for (auto it = m_selectors.begin(); it != m_selectors.end();) {
        if ((*it)->target == target) {
            retire(*it);
            it = m_selectors.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    auto it = m_targets.find(target);
    if (it != m_targets.end()) {
        it->second.entries = 0;
        if (keepPausedState)
            forgetIfIdle(it);
        else
            m_targets.erase(it);
    }
    return removed;
}

void Scheduler::unscheduleAllForTarget(Ref* target)
{
    PF_ASSERT_MAIN_THREAD();
    if (!target) return;
    purge(target, true);
}

void Scheduler::unscheduleAll()
{
    for (auto& e : m_updates)
        retire(e);
    for (auto& e : m_selectors)
        retire(e);
    m_updates.clear();
    m_selectors.clear();
    m_targets.clear();
}

void Scheduler::pauseTarget(Ref* target)
{
    PF_ASSERT_MAIN_THREAD();
    if (!target) return;
    stateFor(target, true).paused = true;
}

void Scheduler::pauseScheduledTarget(Ref* target)
{
    PF_ASSERT_MAIN_THREAD();
    auto it = m_targets.find(target);
    if (it != m_targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Ref* target)
{
    PF_ASSERT_MAIN_THREAD();
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    it->second.paused = false;
    forgetIfIdle(it);
}

bool Scheduler::isTargetPaused(Ref* target) const
{
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.paused;
}

void Scheduler::beginFrame()
{
    ++m_frame;
    m_frameBegun = true;
}

void Scheduler::update(float dt)
{
    PF_ASSERT_MAIN_THREAD();
    // Called on its own, the pass is a frame of its own.
    if (!m_frameBegun) ++m_frame;
    m_frameBegun = false;
    PassKeepAlive keepAlive(m_passHeld);

    // Snapshots keep out entries added during the pass; removed ones are marked
    // dead. Entries added earlier in this frame (main-thread tasks, the action
    // pass) are in them but wait for their first frame. The outermost pass
    // reuses the member lists; a nested one has its own.
    const bool outermost = !m_inPass;
    m_inPass = true;
    std::vector<UpdateEntry*> nestedUpdates;
    std::vector<SelectorEntry*> nestedSelectors;
    std::vector<UpdateEntry*>& updates = outermost ? m_passUpdates : nestedUpdates;
    std::vector<SelectorEntry*>& selectors = outermost ? m_passSelectors : nestedSelectors;
    for (const auto& entry : m_updates)
        updates.push_back(entry.get());
    for (UpdateEntry* entry : updates) {
        if (entry->dead || entry->firstFrame > m_frame || entry->state->paused) continue;
        keepAlive.hold(entry->target);
        entry->target->update(dt);
    }

    for (const auto& entry : m_selectors)
        selectors.push_back(entry.get());
    for (SelectorEntry* entry : selectors) {
        if (entry->dead || entry->firstFrame > m_frame || entry->state->paused) continue;
        entry->elapsed += dt;
        float due = entry->useDelay ? entry->delay : entry->interval;
        if (entry->elapsed < due) continue;

        float passed = entry->elapsed;
        entry->elapsed = 0.0f;
        entry->useDelay = false;
        ++entry->fired;
        bool last = entry->repeat != kRepeatForever && entry->fired > entry->repeat;
        Ref* target = entry->target;
        SEL_SCHEDULE selector = entry->selector;
        keepAlive.hold(target);
        // Unschedule before the call, so a one-shot that reschedules itself keeps its new entry.
        if (last) unscheduleSelector(selector, target);
        (target->*selector)(passed);
    }
    updates.clear();
    selectors.clear();
    if (outermost) {
        m_inPass = false;
        m_retiredUpdates.clear();
        m_retiredSelectors.clear();
    }
}

std::size_t Scheduler::updateCount() const
{
    return m_updates.size();
}

std::size_t Scheduler::selectorCount() const
{
    return m_selectors.size();
}

} // namespace pf
