/*
 * Keeps the listener registrations of all dispatchers in one static list and calls the handlers
 * whose type string equals the event's. Matching goes by type alone, and the event carries the
 * dispatcher that raised it. Handlers may add or remove listeners while a dispatch runs, because
 * it walks a snapshot of shared registrations and skips those flagged as removed.
 */
#include "skeletal/events/EventDispatcher.h"

#include "skeletal/events/Event.h"

#include "pf/base/Log.h"

namespace skeletal {

std::vector<std::shared_ptr<EventDispatcher::Registration>> EventDispatcher::_listeners;
unsigned int EventDispatcher::_registrationsVersion = 0;

EventDispatcher::~EventDispatcher()
{
    removeAllEventListeners();
    // Counted after the dispatcher's own registrations are gone, so the log reports only those
    // made through others that still named it as target.
    std::size_t before = _listeners.size();
    erase([](const Registration& r, const void* who, const std::string*) { return r.listener.getTarget() == who; },
          this, nullptr);
    if (_listeners.size() != before) {
        pf::log("skeletal: %zu listener registration(s) named a destroyed target and were removed",
                before - _listeners.size());
    }
}

// The matcher is a plain function pointer and cannot capture, so what it compares with comes in as
// who and type; type is null for matchers that ignore it.
void EventDispatcher::erase(bool (*match)(const Registration&, const void*, const std::string*), const void* who,
                            const std::string* type)
{
    for (auto it = _listeners.begin(); it != _listeners.end();) {
        // Flagged before leaving the list, since the snapshot of a running dispatch may still hold
        // the registration.
        if (match(**it, who, type)) {
            (*it)->removed = true;
            it = _listeners.erase(it);
            ++_registrationsVersion;
        } else {
            ++it;
        }
    }
}

void EventDispatcher::addEventListener(const std::string& type, EventMethod method, EventDispatcher* target)
{
    // Without a target the dispatcher listens for itself.
    EventDispatcher* effective = target ? target : this;
    if (effective->hasEventListener(type)) return;
    auto registration = std::make_shared<Registration>(Registration{EventListener(this, effective, method, type)});
    _listeners.push_back(std::move(registration));
    ++_registrationsVersion;
}

bool EventDispatcher::hasEventListener(const std::string& type) const
{
    for (const auto& r : _listeners) {
        if (r->listener.getDispatcher() == this && r->listener.getType() == type) return true;
    }
    return false;
}

void EventDispatcher::removeEventListener(const std::string& type)
{
    erase(
        [](const Registration& r, const void* who, const std::string* t) {
            return r.listener.getDispatcher() == who && r.listener.getType() == *t;
        },
        this, &type);
}

void EventDispatcher::removeAllEventListeners()
{
    erase([](const Registration& r, const void* who, const std::string*) { return r.listener.getDispatcher() == who; },
          this, nullptr);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!event) return;
    // Registrations added by a handler wait for the next dispatch.
    std::vector<std::shared_ptr<Registration>> snapshot = _listeners;
    for (const auto& r : snapshot) {
        // An earlier handler may have removed this one, even by destroying its target, so the flag
        // is checked before the target is used.
        if (r->removed) continue;
        const EventListener& listener = r->listener;
        EventDispatcher* target = listener.getTarget();
        if (!target || listener.getType() != event->getType()) continue;
        // Rewritten before each handler, so a handler that keeps the event cannot rely on its
        // target afterwards.
        event->setTarget(target);
        event->setDispatcher(this);
        (target->*listener.getMethod())(event);
    }
}

} // namespace skeletal
