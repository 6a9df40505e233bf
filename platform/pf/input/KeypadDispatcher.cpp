/*
 * Calls the registered delegates for the back and menu keys, and copes with delegates that change
 * the registrations while being called. Additions and removals go through Impl::change(), which
 * applies them at once when depth is 0 and otherwise queues them in pending for the outermost
 * dispatch() to apply. addDelegate() retains before it makes the request, and Impl::add() keeps
 * that reference with the handler or gives it back. purge() is hooked into RefRegistry to drop an
 * object that is going away.
 */
#include "pf/input/KeypadDispatcher.h"

#include "pf/base/Log.h"
#include "pf/base/Ref.h"
#include "pf/base/RefRegistry.h"
#include "pf/base/Thread.h"
#include "pf/input/KeypadDelegate.h"
#include "pf/test/Harness.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

namespace pf {

namespace {

KeypadDispatcher* s_shared = nullptr;

} // namespace

struct KeypadDispatcher::Impl {
    struct Handler {
        KeypadDelegate* delegate;
        Ref* ref; // retained while registered
        // Set by a removal during a delivery: dispatch() skips the entry, which stays in place
        // until the queued change applies.
        bool removed;
    };

    struct Change {
        bool add;
        bool all;
        KeypadDelegate* delegate;
        Ref* ref; // retained by a queued add
    };

    std::vector<Handler> handlers;
    std::vector<Change> pending;
    int depth = 0;
    int purgerId = 0;

    // The result points into the vector, so it holds only until handlers changes.
    Handler* find(const KeypadDelegate* delegate)
    {
        for (Handler& h : handlers)
            if (h.delegate == delegate) return &h;
        return nullptr;
    }

    // Takes over the caller's reference to ref. A duplicate releases it, so one registration holds
    // one reference.
    void add(KeypadDelegate* delegate, Ref* ref)
    {
        if (find(delegate)) {
            if (ref) ref->release();
            return;
        }
        if (ref) ref->markRegistered();
        handlers.push_back(Handler{delegate, ref, false});
    }

    void remove(const KeypadDelegate* delegate)
    {
        auto it = std::find_if(handlers.begin(), handlers.end(),
                               [delegate](const Handler& h) { return h.delegate == delegate; });
        if (it == handlers.end()) return;
        // Copied out and erased before the release, which may destroy the delegate; code run by
        // its destructor then finds the list without it.
        Ref* ref = it->ref;
        handlers.erase(it);
        if (ref) ref->release();
    }

    void removeAll()
    {
        std::vector<Handler> dropped;
        // Emptied first, so code run by the releases sees no handlers and can add new ones without
        // disturbing this loop.
        dropped.swap(handlers);
        for (Handler& h : dropped)
            if (h.ref) h.ref->release();
    }

    void apply(const Change& c)
    {
        if (c.all)
            removeAll();
        else if (c.add)
            add(c.delegate, c.ref);
        else
            remove(c.delegate);
    }

    void change(const Change& c)
    {
        if (depth == 0) {
            apply(c);
            return;
        }
        // A removal flags its handler at once, so the delivery under way passes it by. A later add
        // does not clear the flag: after remove and add, the delegate stays silent until the queue
        // is applied, which puts it at the end of the list.
        if (c.all) {
            for (Handler& h : handlers)
                h.removed = true;
        } else if (!c.add) {
            if (Handler* h = find(c.delegate)) h->removed = true;
        }
        pending.push_back(c);
    }

    // Drops entries without a release, as the object is already going. A delegate that is not a
    // Ref has a null ref and is not matched, so it must be removed before it is destroyed.
    std::string purge(Ref* object)
    {
        std::string removed;
        for (auto it = handlers.begin(); it != handlers.end();) {
            if (it->ref == object) {
                removed = "keypad delegate";
                it = handlers.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->add && it->ref == object) {
                removed = "keypad delegate";
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        return removed;
    }

    template <class Call> void dispatch(Call call)
    {
        ++depth;
        // Handlers stay in place while delivering: changes are queued.
        for (std::size_t i = 0; i < handlers.size(); ++i)
            if (!handlers[i].removed) call(handlers[i].delegate);
        // A nested delivery leaves the queue alone, since the outer one is still indexing
        // handlers.
        if (--depth > 0) return;
        while (!pending.empty()) {
            std::vector<Change> changes;
            // Swapped out, so a change queued while this batch is applied cannot invalidate the
            // loop.
            changes.swap(pending);
            for (const Change& c : changes)
                apply(c);
        }
    }
};

KeypadDispatcher* KeypadDispatcher::shared()
{
    if (!s_shared) {
        s_shared = new KeypadDispatcher();
        SingletonRegistry::addDeleting(s_shared, SingletonRegistry::kServices);
    }
    return s_shared;
}

KeypadDispatcher::KeypadDispatcher() : m_impl(std::make_unique<Impl>())
{
    Impl* impl = m_impl.get();
    impl->purgerId = RefRegistry::addRegistry([impl](Ref* object) { return impl->purge(object); });
}

KeypadDispatcher::~KeypadDispatcher()
{
    // Unhooked first, so the releases below no longer lead to purge() on this Impl.
    RefRegistry::removeRegistry(m_impl->purgerId);
    // A queued add holds a reference that no handler has taken over yet.
    for (Impl::Change& c : m_impl->pending)
        if (c.add && c.ref) c.ref->release();
    m_impl->pending.clear();
    m_impl->removeAll();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate)
{
    PF_ASSERT_MAIN_THREAD();
    if (!delegate) {
        log("pf: KeypadDispatcher::addDelegate with a null delegate");
        return;
    }
    Ref* ref = dynamic_cast<Ref*>(delegate);
    // Retained now rather than on applying, so a delegate whose add is queued lives until then.
    if (ref) ref->retain();
    m_impl->change(Impl::Change{true, false, delegate, ref});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate)
{
    PF_ASSERT_MAIN_THREAD();
    if (delegate) m_impl->change(Impl::Change{false, false, delegate, nullptr});
}

void KeypadDispatcher::removeAllDelegates()
{
    PF_ASSERT_MAIN_THREAD();
    m_impl->change(Impl::Change{false, true, nullptr, nullptr});
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const
{
    const Impl::Handler* handler = m_impl->find(delegate);
    bool registered = handler && !handler->removed;
    // Replays the queue in order, so the last matching change decides: remove then add gives true,
    // add then remove gives false.
    for (const Impl::Change& c : m_impl->pending) {
        if (c.all || (!c.add && c.delegate == delegate))
            registered = false;
        else if (c.add && c.delegate == delegate)
            registered = true;
    }
    return registered;
}

// Leaves out queued adds, unlike isRegistered(): with two handlers, removing one and adding
// another during a delivery gives 1 until it ends.
unsigned int KeypadDispatcher::delegateCount() const
{
    unsigned int n = 0;
    for (const Impl::Handler& h : m_impl->handlers)
        if (!h.removed) ++n;
    return n;
}

void KeypadDispatcher::dispatchBackClicked()
{
    PF_ASSERT_MAIN_THREAD();
    m_impl->dispatch([](KeypadDelegate* d) { d->keyBackClicked(); });
}

void KeypadDispatcher::dispatchMenuClicked()
{
    PF_ASSERT_MAIN_THREAD();
    m_impl->dispatch([](KeypadDelegate* d) { d->keyMenuClicked(); });
}

} // namespace pf
