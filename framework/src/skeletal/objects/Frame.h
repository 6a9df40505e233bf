#pragma once
// One key of a timeline: where it starts and how long it lasts (seconds), and
// the clip, event and sound names it carries.

#include "pf/base/Ref.h"

#include <string>

namespace skeletal {

class Frame : public pf::Ref {
public:
    Frame() = default;
    ~Frame() override = default;

    virtual double getPosition() const { return _position; }
    virtual void setPosition(double position) { _position = position; }
    virtual double getDuration() const { return _duration; }
    virtual void setDuration(double duration) { _duration = duration; }
    virtual const std::string& getAction() const { return _action; }
    virtual void setAction(const std::string& action) { _action = action; }
    virtual const std::string& getEvent() const { return _event; }
    virtual void setEvent(const std::string& event) { _event = event; }
    virtual const std::string& getSound() const { return _sound; }
    virtual void setSound(const std::string& sound) { _sound = sound; }
    virtual void dispose() {}

private:
    double _position = 0.0;
    double _duration = 0.0;
    std::string _action;
    std::string _event;
    std::string _sound;
};

} // namespace skeletal
