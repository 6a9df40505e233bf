#pragma once
// A listener target that records the events it receives, by short type name.

#include "skeletal/events/Event.h"
#include "skeletal/events/EventDispatcher.h"

#include <string>
#include <vector>

namespace skeltest {

class EventRecorder : public skeletal::EventDispatcher {
public:
    // Registers on `source` for each type, with this recorder as target.
    void listen(skeletal::EventDispatcher* source, const std::vector<std::string>& types)
    {
        for (const std::string& type : types) source->addEventListener(type, &EventRecorder::onEvent, this);
    }

    void onEvent(skeletal::Event* event)
    {
        const std::string& type = event->getType();
        names.push_back(type.substr(type.rfind('.') + 1));
        dispatchers.push_back(event->getDispatcher());
        targets.push_back(event->getTarget());
    }

    std::vector<std::string> names;
    std::vector<skeletal::EventDispatcher*> dispatchers;
    std::vector<skeletal::EventDispatcher*> targets;
};

} // namespace skeltest
