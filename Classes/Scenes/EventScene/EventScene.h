#pragma once
// One end-of-run event shown full screen (level up, friend beaten, new best,
// missions, daily challenge, milestone rewards); Continue leads on.

#include "pf/scene/Scene.h"

// The event shown; the values are stored by callers, so they stay fixed.
using EventLayerType = int;
// Who opened the scene; decides where Continue leads.
using EventFrom = int;

class EventScene : public pf::Scene {
public:
    static EventScene* create();
    static EventScene* create(EventLayerType type, EventFrom from);

    virtual EventFrom getEventFrom() const { return m_from; }
    virtual void setEventFrom(EventFrom from) { m_from = from; }
    void setEventType(EventLayerType type) { m_type = type; }
    EventLayerType getEventType() const { return m_type; }
    void showEventScene();

    void onEnterTransitionDidFinish() override;

private:
    EventLayerType m_type = 0;
    EventFrom m_from = 0;
};
