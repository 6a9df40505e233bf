#pragma once
// Base of the events armatures raise: a type string, a category, the
// dispatcher that sent it and the target whose handler receives it.

#include "pf/base/Ref.h"

#include <string>

namespace skeletal {

class EventDispatcher;

class Event : public pf::Ref {
public:
    Event(const std::string& type, const std::string& category) : _type(type), _category(category) {}
    ~Event() override = default;

    virtual const std::string& getType() const { return _type; }
    virtual void setType(const std::string& type) { _type = type; }
    virtual const std::string& getCategory() const { return _category; }
    virtual void setCategory(const std::string& category) { _category = category; }
    virtual EventDispatcher* getDispatcher() const { return _dispatcher; }
    virtual void setDispatcher(EventDispatcher* dispatcher) { _dispatcher = dispatcher; }
    virtual EventDispatcher* getTarget() const { return _target; }
    virtual void setTarget(EventDispatcher* target) { _target = target; }

private:
    std::string _type;
    std::string _category;
    EventDispatcher* _dispatcher = nullptr;
    EventDispatcher* _target = nullptr;
};

} // namespace skeletal
