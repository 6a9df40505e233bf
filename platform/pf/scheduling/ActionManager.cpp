#include "pf/scheduling/ActionManager.h"

#include "pf/actions/Action.h"
#include "pf/base/Log.h"
#include "pf/base/Thread.h"
#include "pf/scene/Node.h"

#include <algorithm>
#include <cassert>

namespace pf {

struct ActionManager::Slot {
    Action* action;
    unsigned long addedInPass;
    bool dead = false;
};

struct ActionManager::Element {
    Node* target;
    bool paused;
    std::vector<Slot> slots;
    bool dead = false;
    // Where it sits in m_elements.
    std::size_t index = 0;
    // Some slot is marked dead and waits for compacting.
    bool deadSlots = false;
    // The first slot's action and the action it steps first, for the pass to
    // fetch ahead without reading the slots first.
    const Action* lead = nullptr;
    const Action* leadInner = nullptr;

    void noteLead()
    {
        lead = slots.empty() ? nullptr : slots.front().action;
        leadInner = lead ? lead->innerHint() : nullptr;
    }
};

ActionManager::ActionManager()
{
    // Room made up front, so the first frames that start and end actions
    // allocate nothing either, and keeping a let-go entry never does.
    m_elements.reserve(kSpareElements);
    m_passElements.reserve(kSpareElements);
    m_releasedActions.reserve(kSpareElements);
    m_releasedTargets.reserve(kSpareElements);
    m_spareElements.reserve(kSpareElements);
    for (std::size_t i = 0; i < kReadyElements; ++i) {
        auto entry = std::make_shared<Element>(Element{nullptr, false, {}});
        entry->slots.reserve(4);
        m_spareElements.push_back(std::move(entry));
    }
}

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const
{
    if (!target || target->m_actionEntries == 0) return nullptr;
    // A node's entry here is the one it points at, when it points here: a
    // new entry for it points it here again.
    if (target->m_actionHome == this) {
        auto* element = static_cast<Element*>(target->m_actionEntry);
        return element->dead ? nullptr : element;
    }
    for (const auto& element : m_elements)
        if (element && !element->dead && element->target == target) return element.get();
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    PF_ASSERT_MAIN_THREAD();
    if (!action || !target) {
        log("pf: addAction with a null action or target ignored");
        return;
    }
    if (action->getTarget()) {
        log("pf: %s is already running on a node; one instance runs on one node at a time", action->kindName());
        return;
    }
    Element* element = find(target);
    if (!element) {
        // A target's entry comes from those let go before, with the room its
        // actions had, so starting actions on a node that had none allocates
        // nothing once the game has run for a while.
        std::shared_ptr<Element> entry;
        if (!m_spareElements.empty()) {
            entry = std::move(m_spareElements.back());
            m_spareElements.pop_back();
            entry->target = target;
            entry->paused = paused;
            entry->dead = false;
        } else {
            entry = std::make_shared<Element>(Element{target, paused, {}});
        }
        target->retain();
        if (target->m_actionEntries == 0 || target->m_actionHome == this) {
            target->m_actionHome = this;
            target->m_actionEntry = entry.get();
        }
        ++target->m_actionEntries;
        entry->index = m_elements.size();
        m_elements.push_back(entry);
        element = entry.get();
    }
    action->retain();
    ++m_started;
    // In a pass, the action waits for the next one; outside, for the next pass.
    element->slots.push_back(Slot{action, m_inPass ? m_pass : 0});
    if (element->slots.size() == 1) element->noteLead();
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element& element, std::size_t index)
{
    Slot& slot = element.slots[index];
    if (slot.dead) return;
    slot.dead = true;
    element.deadSlots = true;
    m_slotsMarkedDead = true;
    Action* action = slot.action;
    // Only the removal stops it; a finished action was stopped by the pass already.
    if (action->getTarget()) action->stop();
    if (!m_inPass) compactAndDrop(element);
}

void ActionManager::compactAndDrop(Element& element)
{
    const std::size_t index = element.index;
    const unsigned long drops = m_drops;
    // Releasing its actions may drop entries (this one too): then it may be gone.
    compact(element);
    if (m_drops == drops && m_deadElements == 1 && m_elements[index]->dead) {
        std::vector<Node*> nested;
        const bool outermost = !m_dropping;
        std::vector<Node*>& released = outermost ? m_releasedTargets : nested;
        const std::size_t base = released.size();
        letGo(m_elements[index], released);
        ++m_holes;
        releaseTargets(released, base, outermost);
    } else if (m_deadElements > 0) {
        dropEmptyElements();
    }
}

void ActionManager::compact(Element& element)
{
    // Releasing may end in a nested compact: only the outermost one reuses the member list.
    std::vector<Action*> nested;
    const bool outermost = !m_compacting;
    std::vector<Action*>& released = outermost ? m_releasedActions : nested;
    const std::size_t base = released.size();
    auto& slots = element.slots;
    for (auto it = slots.begin(); it != slots.end();) {
        if (it->dead) {
            released.push_back(it->action);
            it = slots.erase(it);
        } else {
            ++it;
        }
    }
    if (slots.empty() && !element.dead) {
        element.dead = true;
        ++m_deadElements;
    }
    element.deadSlots = false;
    element.noteLead();
    m_compacting = true;
    for (std::size_t i = base; i < released.size(); ++i)
        released[i]->release();
    released.resize(base);
    if (outermost) m_compacting = false;
}

void ActionManager::letGo(std::shared_ptr<Element>& entry, std::vector<Node*>& released)
{
    Node* target = entry->target;
    --target->m_actionEntries;
    if (target->m_actionHome == this && target->m_actionEntry == entry.get()) {
        target->m_actionHome = nullptr;
        target->m_actionEntry = nullptr;
    }
    released.push_back(target);
    --m_deadElements;
    ++m_drops;
    // Kept for the next target when nothing else holds it any more.
    if (entry.use_count() == 1 && m_spareElements.size() < kSpareElements) {
        entry->target = nullptr;
        entry->slots.clear();
        entry->noteLead();
        m_spareElements.push_back(std::move(entry));
    }
    entry.reset();
}

void ActionManager::releaseTargets(std::vector<Node*>& released, std::size_t base, bool outermost)
{
    m_dropping = true;
    for (std::size_t i = base; i < released.size(); ++i)
        released[i]->release();
    released.resize(base);
    if (outermost) m_dropping = false;
}

void ActionManager::dropEmptyElements()
{
    if (m_deadElements == 0 && m_holes == 0) return;
    std::vector<Node*> nested;
    const bool outermost = !m_dropping;
    std::vector<Node*>& released = outermost ? m_releasedTargets : nested;
    const std::size_t base = released.size();
    // In list order: the dead entries let go, then the list closed up over them and the holes.
    for (std::shared_ptr<Element>& entry : m_elements)
        if (entry && entry->dead) letGo(entry, released);
    closeUp();
    releaseTargets(released, base, outermost);
}

void ActionManager::closeUp()
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        std::shared_ptr<Element>& entry = m_elements[i];
        if (!entry) continue;
        entry->index = kept;
        if (kept != i) m_elements[kept] = std::move(entry);
        ++kept;
    }
    m_elements.resize(kept);
    m_holes = 0;
}

void ActionManager::removeHoles()
{
    closeUp();
    ++m_drops;
}

void ActionManager::removeAction(Action* action)
{
    PF_ASSERT_MAIN_THREAD();
    if (!action) return;
    for (const auto& element : m_elements) {
        if (!element || element->dead) continue;
        for (std::size_t i = 0; i < element->slots.size(); ++i) {
            if (!element->slots[i].dead && element->slots[i].action == action) {
                std::shared_ptr<Element> keep = element;
                removeSlot(*keep, i);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    PF_ASSERT_MAIN_THREAD();
    Element* element = find(target);
    if (!element) return;
    for (std::size_t i = 0; i < element->slots.size(); ++i) {
        if (!element->slots[i].dead && element->slots[i].action->getTag() == tag) {
            removeSlot(*element, i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const
{
    Element* element = find(target);
    if (!element) return nullptr;
    for (const Slot& slot : element->slots)
        if (!slot.dead && slot.action->getTag() == tag) return slot.action;
    return nullptr;
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    PF_ASSERT_MAIN_THREAD();
    Element* element = find(target);
    if (!element) return;
    // Stopping may run code that adds actions to the same target; mark first, compact once.
    bool wasInPass = m_inPass;
    m_inPass = true;
    for (std::size_t i = 0; i < element->slots.size(); ++i)
        removeSlot(*element, i);
    m_inPass = wasInPass;
    if (!m_inPass) compactAndDrop(*element);
}

void ActionManager::removeAllActions()
{
    std::vector<Node*> targets;
    for (const auto& element : m_elements)
        if (element && !element->dead) targets.push_back(element->target);
    for (Node* target : targets)
        removeAllActionsFromTarget(target);
}

unsigned int ActionManager::numberOfRunningActionsInTarget(Node* target) const
{
    Element* element = find(target);
    if (!element) return 0;
    return static_cast<unsigned int>(
        std::count_if(element->slots.begin(), element->slots.end(), [](const Slot& s) { return !s.dead; }));
}

std::size_t ActionManager::runningActionCount() const
{
    std::size_t count = 0;
    for (const auto& element : m_elements) {
        if (!element || element->dead) continue;
        for (const Slot& slot : element->slots)
            count += slot.dead ? 0 : 1;
    }
    return count;
}

std::vector<Action*> ActionManager::actionsForTarget(Node* target) const
{
    std::vector<Action*> actions;
    if (Element* element = find(target))
        for (const Slot& slot : element->slots)
            if (!slot.dead) actions.push_back(slot.action);
    return actions;
}

void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const
{
    Element* element = find(target);
    return element && element->paused;
}

namespace {
constexpr std::size_t kEntriesAhead = 8;
constexpr std::size_t kActionsAhead = 4;
} // namespace

void ActionManager::prefetchEntry(std::size_t index) const
{
    const Element* entry = m_elements[index].get();
    // The target is left out: most steps do not touch it.
    __builtin_prefetch(entry->slots.data());
    if (const char* lead = reinterpret_cast<const char*>(entry->lead)) {
        __builtin_prefetch(lead);
        __builtin_prefetch(lead + 64);
    }
    if (const char* inner = reinterpret_cast<const char*>(entry->leadInner)) {
        __builtin_prefetch(inner);
        __builtin_prefetch(inner + 64);
    }
}

void ActionManager::prefetchFirst(std::size_t count) const
{
    // The pass's first entries have had no one ask for them: all of them at
    // once, so their misses overlap rather than follow one another.
    for (std::size_t i = 0; i < kEntriesAhead && i < count; ++i)
        __builtin_prefetch(m_elements[i].get());
    for (std::size_t i = 0; i < kActionsAhead && i < count; ++i)
        prefetchEntry(i);
}

void ActionManager::prefetchAhead(std::size_t index, std::size_t count) const
{
    // Entries, their slots, targets and actions lie all over the heap: each
    // entry is asked for well before it is stepped, and what it points at
    // (read from the entry, which has arrived by then) a few entries before.
    if (index + kEntriesAhead < count) __builtin_prefetch(m_elements[index + kEntriesAhead].get());
    if (index + kActionsAhead < count) prefetchEntry(index + kActionsAhead);
}

void ActionManager::update(float dt)
{
    PF_ASSERT_MAIN_THREAD();
    assert(!m_inPass && "action pass re-entered");
    // The pass walks no holes.
    if (m_holes > 0) removeHoles();
    m_inPass = true;
    ++m_pass;

    // Entries are never dropped during a pass and new ones go to the end, so
    // an index walk over those present at its start visits what a copy would.
    const std::size_t count = m_elements.size();
    prefetchFirst(count);
    for (std::size_t e = 0; e < count; ++e) {
        prefetchAhead(e, count);
        Element* element = m_elements[e].get();
        if (element->dead || element->paused) continue;
        // The entry holds its target and each slot its action until the pass
        // has ended (nothing is compacted or dropped during it), so a step
        // that stops or removes either leaves both alive without a retain here.
        // Index walk: actions added to this target during the pass land at the end and are skipped.
        for (std::size_t i = 0; i < element->slots.size(); ++i) {
            if (element->dead || element->paused) break;
            Slot slot = element->slots[i];
            if (slot.dead || slot.addedInPass == m_pass) continue;
            Action* action = slot.action;
            action->step(dt);
            // The step may have removed it, or removed and run it again.
            if (!element->slots[i].dead && action->isDone()) {
                action->stop();
                element->slots[i].dead = true;
                element->deadSlots = true;
                m_slotsMarkedDead = true;
            }
        }
    }

    m_inPass = false;
    // Most passes end no action: then no entry needs a look. Slots marked
    // dead in entries added during the pass wait for the next one.
    const bool marked = m_slotsMarkedDead;
    m_slotsMarkedDead = false;
    bool anyDead = false;
    for (std::size_t e = 0; marked && e < count && !anyDead; ++e)
        anyDead = m_elements[e]->deadSlots;
    std::size_t unswept = count;
    if (anyDead) {
        const unsigned long drops = m_drops;
        // Releasing may run code that drops entries, so compacting walks a
        // copy (a member, reused: no allocation).
        std::vector<std::shared_ptr<Element>>& elements = m_passElements;
        elements.assign(m_elements.begin(), m_elements.begin() + static_cast<std::ptrdiff_t>(count));
        // One sweep of emptied targets after all are compacted, not one per target.
        for (const auto& element : elements)
            compact(*element);
        elements.clear();
        // Entries dropped meanwhile moved the others: look at all of them.
        if (m_drops != drops) unswept = 0;
    }
    if (marked)
        for (std::size_t e = unswept; e < m_elements.size() && !m_slotsMarkedDead; ++e)
            m_slotsMarkedDead = m_elements[e] && m_elements[e]->deadSlots;
    dropEmptyElements();
}

} // namespace pf
