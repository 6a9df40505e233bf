#pragma once
// Registers member functions under event types and calls them when an event
// is dispatched. Every registration of every dispatcher lives in one list and
// events match by type whichever dispatcher the registration was made on, so
// a receiver that must tell sources apart compares the event's dispatcher.

#include "skeletal/events/EventListener.h"

#include <memory>
#include <string>
#include <vector>

namespace skeletal {

class Event;

class EventDispatcher {
public:
    EventDispatcher() = default;
    // Removes this dispatcher's registrations and any registration naming it as target.
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Without a target the handler runs on this dispatcher. Nothing is added
    // when the effective target already has a registration of that type.
    void addEventListener(const std::string& type, EventMethod method, EventDispatcher* target = nullptr);
    template <class T>
    void addEventListener(const std::string& type, void (T::*method)(Event*), T* target)
    {
        addEventListener(type, static_cast<EventMethod>(method), static_cast<EventDispatcher*>(target));
    }

    bool hasEventListener(const std::string& type) const;
    void removeEventListener(const std::string& type);
    void removeAllEventListeners();
    void dispatchEvent(Event* event);

    // Registrations of every dispatcher, in registration order.
    static std::size_t listenerCount() { return _listeners.size(); }
    // Changes whenever a registration is added or removed, so what was
    // learnt from hasEventListener knows to ask again.
    static unsigned int registrationsVersion() { return _registrationsVersion; }

private:
    // A registration removed while a dispatch runs is flagged so the running
    // dispatch skips it instead of calling into a target that may be gone.
    struct Registration {
        EventListener listener;
        bool removed = false;
    };
    static void erase(bool (*match)(const Registration&, const void*, const std::string*), const void* who,
                      const std::string* type);

    static std::vector<std::shared_ptr<Registration>> _listeners;
    static unsigned int _registrationsVersion;
};

} // namespace skeletal
