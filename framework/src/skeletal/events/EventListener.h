#pragma once
// One registration: the dispatcher it was made on, the target whose member
// function runs, that function and the event type.

#include <string>

namespace skeletal {

class Event;
class EventDispatcher;

using EventMethod = void (EventDispatcher::*)(Event*);

class EventListener {
public:
    EventListener(EventDispatcher* dispatcher, EventDispatcher* target, EventMethod method, const std::string& type)
        : _dispatcher(dispatcher), _target(target), _method(method), _type(type)
    {
    }
    virtual ~EventListener() = default;
    EventListener(const EventListener&) = default;
    EventListener& operator=(const EventListener&) = default;

    virtual EventDispatcher* getDispatcher() const { return _dispatcher; }
    virtual EventDispatcher* getTarget() const { return _target; }
    virtual EventMethod getMethod() const { return _method; }
    virtual const std::string& getType() const { return _type; }

private:
    EventDispatcher* _dispatcher;
    EventDispatcher* _target;
    EventMethod _method;
    std::string _type;
};

} // namespace skeletal
