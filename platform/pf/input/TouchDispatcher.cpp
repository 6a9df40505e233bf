/*
 * Turns raw touch events, given as ids and points, into Touch objects and delivers them to
 * delegates in priority order. The public touches methods keep the map of touches that are down
 * and hand each batch to Impl::dispatch(), which offers every touch to the targeted handlers first
 * and passes what they did not swallow to the standard ones as a set. Registration changes go
 * through Impl::queueOrApply(): at once when depth is 0, otherwise after the outermost dispatch.
 * Handlers own a reference to delegates that are Refs, and the map owns one to each touch.
 */
#include "pf/input/TouchDispatcher.h"

#include "pf/base/Log.h"
#include "pf/base/Ref.h"
#include "pf/base/RefRegistry.h"
#include "pf/base/Thread.h"
#include "pf/input/Touch.h"
#include "pf/input/TouchDelegate.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <map>
#include <set>

namespace pf {

namespace {

TouchDispatcher* s_shared = nullptr;

// Selects the callback in deliver() and deliverSet(). Ended and Cancelled also make dispatch()
// drop the claims on the touch.
enum class Phase { Began, Moved, Ended, Cancelled };

} // namespace

struct TouchDispatcher::Impl {
    struct Handler {
        // Unique registration number, which settles the order between equal priorities.
        std::uint64_t seq;
        TouchDelegate* delegate;
        // The delegate as a Ref when it is one: retained while registered.
        Ref* ref;
        Kind kind;
        int priority;
        bool swallows;
        // Set when removed during a dispatch: skipped until the removal applies.
        bool removed = false;
        // Ids of the touches this delegate accepted in touchBegan; later phases reach a targeted
        // handler only for these.
        std::set<int> claimed;
    };

    // One request for all operations: Remove and SetPriority find the handler by delegate alone
    // and ignore kind, and RemoveAll reads none of the other fields.
    struct Change {
        enum Op { Add, Remove, RemoveAll, SetPriority } op;
        TouchDelegate* delegate;
        Ref* ref; // retained by a queued Add
        Kind kind;
        int priority;
        bool swallows;
    };

    std::vector<std::unique_ptr<Handler>> targeted;
    std::vector<std::unique_ptr<Handler>> standard;
    std::vector<Change> pending;
    // Touches that are down, by id. The map owns the reference that comes with new, until the
    // touch ends or is cancelled.
    std::map<int, Touch*> touches;
    std::uint64_t nextSeq = 1;
    // Number of dispatches in progress, counting nested ones. While it is above 0 the handler
    // lists must keep their order and size.
    int depth = 0;
    int purgerId = 0;

    // Searches both lists, so a delegate has one registration in all and cannot be targeted and
    // standard at once.
    Handler* find(const TouchDelegate* delegate) const
    {
        for (const auto* list : {&targeted, &standard})
            for (const auto& h : *list)
                if (h->delegate == delegate) return h.get();
        return nullptr;
    }

    // Lower priority values come first, and equal ones go by registration: priority -1 is served
    // before 0, and of two at 0 the older one wins.
    static bool before(const std::unique_ptr<Handler>& a, const std::unique_ptr<Handler>& b)
    {
        return a->priority != b->priority ? a->priority < b->priority : a->seq < b->seq;
    }

    // Takes over the caller's reference to ref, and releases it when the delegate is already
    // registered. A new handler has no claims, so a targeted delegate added while a finger is down
    // hears nothing of that touch.
    void add(TouchDelegate* delegate, Ref* ref, Kind kind, int priority, bool swallows)
    {
        if (find(delegate)) {
            log("pf: touch delegate %p is already registered; second add ignored", static_cast<void*>(delegate));
            if (ref) ref->release();
            return;
        }
        auto handler =
            std::make_unique<Handler>(Handler{nextSeq++, delegate, ref, kind, priority, swallows, false, {}});
        if (ref) ref->markRegistered();
        auto& list = kind == Kind::Targeted ? targeted : standard;
        // Inserting at the upper bound keeps the list sorted without a full sort: with priorities
        // 0 and 5 present, a new 0 goes between them.
        auto at = std::upper_bound(list.begin(), list.end(), handler, before);
        list.insert(at, std::move(handler));
    }

    void remove(const TouchDelegate* delegate)
    {
        for (auto* list : {&targeted, &standard}) {
            auto it = std::find_if(list->begin(), list->end(),
                                   [delegate](const std::unique_ptr<Handler>& h) { return h->delegate == delegate; });
            if (it == list->end()) continue;
            // Read before the erase, which frees the handler, and released after it, since the
            // release may destroy the delegate and run code that uses these lists.
            Ref* ref = (*it)->ref;
            list->erase(it);
            if (ref) ref->release();
            return;
        }
    }

    void removeAll()
    {
        // Both lists are emptied before the first release, so a destructor that changes
        // registrations does not meet a half-cleared list.
        std::vector<std::unique_ptr<Handler>> dropped;
        for (auto* list : {&targeted, &standard}) {
            for (auto& h : *list)
                dropped.push_back(std::move(h));
            list->clear();
        }
        for (auto& h : dropped)
            if (h->ref) h->ref->release();
    }

    void setPriority(TouchDelegate* delegate, int priority)
    {
        Handler* handler = find(delegate);
        if (!handler) {
            log("pf: setPriority on an unregistered touch delegate %p", static_cast<void*>(delegate));
            return;
        }
        // The handler keeps its seq, so it joins its new priority by age of registration, not by
        // time of change. With A (seq 1) and B (seq 2) at 0 and C (seq 3) at 5, moving A to 5
        // gives B, A, C.
        handler->priority = priority;
        auto& list = handler->kind == Kind::Targeted ? targeted : standard;
        std::stable_sort(list.begin(), list.end(), before);
    }

    void apply(const Change& c)
    {
        switch (c.op) {
        case Change::Add:
            add(c.delegate, c.ref, c.kind, c.priority, c.swallows);
            break;
        case Change::Remove:
            remove(c.delegate);
            break;
        case Change::RemoveAll:
            removeAll();
            break;
        case Change::SetPriority:
            setPriority(c.delegate, c.priority);
            break;
        }
    }

    void applyPending()
    {
        // Applying may release delegates whose destructors change registrations again.
        while (!pending.empty()) {
            std::vector<Change> changes;
            // The batch is moved out first, so pending can grow again without invalidating the
            // loop over changes.
            changes.swap(pending);
            for (const Change& c : changes)
                apply(c);
        }
    }

    // Removes registrations of an object being destroyed; it must not be released.
    std::string purge(Ref* object)
    {
        std::string removed;
        for (auto* list : {&targeted, &standard}) {
            for (auto it = list->begin(); it != list->end();) {
                if ((*it)->ref == object) {
                    removed = "touch delegate";
                    it = list->erase(it);
                } else {
                    ++it;
                }
            }
        }
        // A queued add also holds the object, so it is dropped here before apply() could register
        // a dead delegate.
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->op == Change::Add && it->ref == object) {
                removed = "touch delegate";
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        return removed;
    }

    static void deliver(Handler& h, Phase phase, Touch* touch)
    {
        switch (phase) {
        // Nothing to do: dispatch() calls touchBegan itself, because it needs the answer as the
        // claim.
        case Phase::Began:
            break;
        case Phase::Moved:
            h.delegate->touchMoved(touch);
            break;
        case Phase::Ended:
            h.delegate->touchEnded(touch);
            break;
        case Phase::Cancelled:
            h.delegate->touchCancelled(touch);
            break;
        }
    }

    static void deliverSet(Handler& h, Phase phase, const std::vector<Touch*>& set)
    {
        switch (phase) {
        case Phase::Began:
            h.delegate->touchesBegan(set);
            break;
        case Phase::Moved:
            h.delegate->touchesMoved(set);
            break;
        case Phase::Ended:
            h.delegate->touchesEnded(set);
            break;
        case Phase::Cancelled:
            h.delegate->touchesCancelled(set);
            break;
        }
    }

    // Runs one phase for a batch of touches. If a swallowing delegate claims touch 1 of the batch
    // 1 and 2, later targeted handlers see only touch 2 and the standard ones get a set holding
    // just 2. The same split holds for later phases, as it is read from the recorded claims.
    void dispatch(Phase phase, const std::vector<Touch*>& event)
    {
        ++depth;
        // A handler may end these touches through a nested event; keep them alive.
        for (Touch* touch : event)
            touch->retain();
        // Handlers stay in place during the dispatch (changes are queued), so
        // indexing the lists is safe even while delegates run.
        std::vector<Touch*> unswallowed;
        for (Touch* touch : event) {
            bool swallowed = false;
            // Stops at the first handler that swallows. A claim without swallowing lets the touch
            // go on to later targeted handlers and to the standard set.
            for (std::size_t i = 0; i < targeted.size() && !swallowed; ++i) {
                Handler& h = *targeted[i];
                if (h.removed) continue;
                bool claimed;
                if (phase == Phase::Began) {
                    claimed = h.delegate->touchBegan(touch);
                    // A delegate may remove itself inside touchBegan and still return true. No
                    // claim is recorded then, but the answer still counts for swallowing this
                    // touch now.
                    if (claimed && !h.removed) h.claimed.insert(touch->getID());
                } else {
                    claimed = h.claimed.count(touch->getID()) > 0;
                    if (!claimed) continue;
                    // The local claimed keeps the answer after the id has left the set, so the end
                    // of a swallowed touch is swallowed as well.
                    if (phase == Phase::Ended || phase == Phase::Cancelled) h.claimed.erase(touch->getID());
                    deliver(h, phase, touch);
                }
                swallowed = claimed && h.swallows;
            }
            if (!swallowed) unswallowed.push_back(touch);
        }
        // Standard handlers are called once per event, not once per touch, and not at all when
        // everything was swallowed.
        if (!unswallowed.empty()) {
            for (std::size_t i = 0; i < standard.size(); ++i) {
                Handler& h = *standard[i];
                if (!h.removed) deliverSet(h, phase, unswallowed);
            }
        }
        // The loop above skips handlers flagged as removed and stops after a swallow, so claims
        // are cleared here for the whole list. A leftover id would claim a later touch that reuses
        // it.
        if (phase == Phase::Ended || phase == Phase::Cancelled) {
            // A claimant removed during the event still let go of the touch.
            for (Touch* touch : event)
                for (auto& h : targeted)
                    h->claimed.erase(touch->getID());
        }
        for (Touch* touch : event)
            touch->release();
        // Only the outermost dispatch applies the queue; a nested one would move handlers the
        // outer loops are still indexing.
        if (--depth == 0) applyPending();
    }

    // Changes the lists at once when nothing is being delivered. During a dispatch, removals flag
    // the handler so it gets no further calls, while adds and priority changes take effect only
    // after the dispatch.
    void queueOrApply(Change change)
    {
        if (depth > 0) {
            if (change.op == Change::Remove) {
                // No handler is found when the add itself is still queued. The queued Remove then
                // follows that Add and undoes it when both are applied.
                if (Handler* h = find(change.delegate)) h->removed = true;
            } else if (change.op == Change::RemoveAll) {
                for (auto* list : {&targeted, &standard})
                    for (auto& h : *list)
                        h->removed = true;
            }
            pending.push_back(change);
            return;
        }
        apply(change);
    }

    // The touch that is down with this id; null, with a log line naming the event, when none is.
    Touch* down(int id, const char* event) const
    {
        auto found = touches.find(id);
        if (found != touches.end()) return found->second;
        log("pf: %s of touch %d that is not down; ignored", event, id);
        return nullptr;
    }
};

TouchDispatcher* TouchDispatcher::shared()
{
    if (!s_shared) {
        s_shared = new TouchDispatcher();
        SingletonRegistry::addDeleting(s_shared, SingletonRegistry::kServices);
    }
    return s_shared;
}

TouchDispatcher::TouchDispatcher() : m_impl(std::make_unique<Impl>())
{
    Impl* impl = m_impl.get();
    impl->purgerId = RefRegistry::addRegistry([impl](Ref* object) { return impl->purge(object); });
}

TouchDispatcher::~TouchDispatcher()
{
    // Unhooked first, since the releases below may destroy objects and the registered lambda uses
    // this Impl.
    RefRegistry::removeRegistry(m_impl->purgerId);
    // These references were taken for adds that never reached a handler, so removeAll() would not
    // release them.
    for (Impl::Change& c : m_impl->pending)
        if (c.op == Impl::Change::Add && c.ref) c.ref->release();
    m_impl->pending.clear();
    m_impl->removeAll();
    // Touches still down are released without telling any delegate; the handlers are already gone.
    for (auto& entry : m_impl->touches)
        entry.second->release();
    m_impl->touches.clear();
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches)
{
    PF_ASSERT_MAIN_THREAD();
    if (!delegate) {
        log("pf: addTargetedDelegate with a null delegate");
        return;
    }
    Ref* ref = dynamic_cast<Ref*>(delegate);
    // Retained before queueing, so the delegate is still alive when a queued add is applied.
    // Impl::add() takes over this reference.
    if (ref) ref->retain();
    m_impl->queueOrApply({Impl::Change::Add, delegate, ref, Kind::Targeted, priority, swallowsTouches});
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority)
{
    PF_ASSERT_MAIN_THREAD();
    if (!delegate) {
        log("pf: addStandardDelegate with a null delegate");
        return;
    }
    Ref* ref = dynamic_cast<Ref*>(delegate);
    if (ref) ref->retain();
    m_impl->queueOrApply({Impl::Change::Add, delegate, ref, Kind::Standard, priority, false});
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate)
{
    PF_ASSERT_MAIN_THREAD();
    if (!delegate) return;
    // The kind is only a filler here, as Impl::remove() searches both lists.
    m_impl->queueOrApply({Impl::Change::Remove, delegate, nullptr, Kind::Targeted, 0, false});
}

void TouchDispatcher::removeAllDelegates()
{
    PF_ASSERT_MAIN_THREAD();
    m_impl->queueOrApply({Impl::Change::RemoveAll, nullptr, nullptr, Kind::Targeted, 0, false});
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate)
{
    PF_ASSERT_MAIN_THREAD();
    if (!delegate) return;
    // An unknown delegate is logged when the change is applied, which during a dispatch means
    // after it.
    m_impl->queueOrApply({Impl::Change::SetPriority, delegate, nullptr, Kind::Targeted, priority, false});
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const
{
    const Impl::Handler* handler = m_impl->find(delegate);
    bool registered = handler && !handler->removed;
    // Takes the queued changes in order on top of the current state, so the last one that concerns
    // the delegate decides.
    for (const Impl::Change& c : m_impl->pending) {
        if (c.op == Impl::Change::RemoveAll || (c.op == Impl::Change::Remove && c.delegate == delegate))
            registered = false;
        else if (c.op == Impl::Change::Add && c.delegate == delegate)
            registered = true;
    }
    return registered;
}

void TouchDispatcher::touchesBegan(const std::vector<std::pair<int, Point>>& touches)
{
    PF_ASSERT_MAIN_THREAD();
    std::vector<Touch*> event;
    for (const auto& [id, location] : touches) {
        // Also catches an id that appears twice in one batch, since the first one is already in
        // the map.
        if (m_impl->touches.count(id)) {
            log("pf: touch %d began while already down; ignored", id);
            continue;
        }
        auto* touch = new Touch(id, location);
        // Entered before the dispatch, so delegates can already find the touch with findTouch().
        m_impl->touches.emplace(id, touch);
        event.push_back(touch);
    }
    if (!event.empty()) m_impl->dispatch(Phase::Began, event);
}

void TouchDispatcher::touchesMoved(const std::vector<std::pair<int, Point>>& touches)
{
    PF_ASSERT_MAIN_THREAD();
    std::vector<Touch*> event;
    for (const auto& [id, location] : touches) {
        if (Touch* touch = m_impl->down(id, "move")) {
            // The whole batch is moved before any delegate is called, so a handler looking at
            // another touch of the batch sees its new location.
            touch->moveTo(location);
            event.push_back(touch);
        }
    }
    if (!event.empty()) m_impl->dispatch(Phase::Moved, event);
}

void TouchDispatcher::touchesEnded(const std::vector<std::pair<int, Point>>& touches)
{
    PF_ASSERT_MAIN_THREAD();
    std::vector<Touch*> event;
    for (const auto& [id, location] : touches) {
        if (Touch* touch = m_impl->down(id, "end")) {
            touch->moveTo(location);
            event.push_back(touch);
            // Taken out before the dispatch, so findTouch() returns null for it while touchEnded
            // runs, and an id repeated in the batch is ignored. The map's reference passes to
            // event and is released at the end.
            m_impl->touches.erase(id);
        }
    }
    if (event.empty()) return;
    m_impl->dispatch(Phase::Ended, event);
    for (Touch* touch : event)
        touch->release();
}

// Like touchesEnded(), but without a point: the touches keep their last known location.
void TouchDispatcher::touchesCancelled(const std::vector<int>& ids)
{
    PF_ASSERT_MAIN_THREAD();
    std::vector<Touch*> event;
    for (int id : ids) {
        if (Touch* touch = m_impl->down(id, "cancel")) {
            event.push_back(touch);
            m_impl->touches.erase(id);
        }
    }
    if (event.empty()) return;
    m_impl->dispatch(Phase::Cancelled, event);
    for (Touch* touch : event)
        touch->release();
}

// Lists targeted handlers before standard ones, each in delivery order. During a dispatch, removed
// handlers are left out, but queued adds and priorities do not show yet.
std::vector<TouchDispatcher::Registration> TouchDispatcher::registrations() const
{
    std::vector<Registration> result;
    for (const auto* list : {&m_impl->targeted, &m_impl->standard})
        for (const auto& h : *list)
            if (!h->removed) result.push_back(Registration{h->delegate, h->kind, h->priority, h->swallows});
    return result;
}

// The result is not retained for the caller, who must retain it to use it after the touch has
// ended.
Touch* TouchDispatcher::findTouch(int id) const
{
    auto found = m_impl->touches.find(id);
    return found == m_impl->touches.end() ? nullptr : found->second;
}

// The ids come in ascending order, as the map is sorted by them.
std::vector<int> TouchDispatcher::activeTouchIds() const
{
    std::vector<int> ids;
    for (const auto& entry : m_impl->touches)
        ids.push_back(entry.first);
    return ids;
}

// Already false while the outermost dispatch applies its queued changes, because depth reaches 0
// first.
bool TouchDispatcher::isDispatching() const
{
    return m_impl->depth > 0;
}

} // namespace pf
