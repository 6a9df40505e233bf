#pragma once
// One end-of-run event shown full screen over the sky (level up, friend
// beaten, new best, missions, daily challenge, milestone rewards); its
// Continue leads on through the chain or back to the game.

#include "Scenes/EventScene/EventLayer.h"

#include "pf/scene/Scene.h"

class EventScene : public pf::Scene {
public:
    static EventScene* create();
    // Built and ready; the caller replaces the running scene with it.
    static EventScene* create(EventLayerType type, EventFrom from);

    EventScene();
    ~EventScene() override;

    virtual EventFrom getEventFrom() const { return m_from; }
    virtual void setEventFrom(EventFrom from) { m_from = from; }
    void setEventType(EventLayerType type) { m_type = type; }
    EventLayerType getEventType() const { return m_type; }
    void showEventScene();

    EventLayer* getEventLayer() const { return m_layer; }
    pf::Sprite* getSky() const { return m_sky; }

    // The bottom window-high band of "sky_01.plist", tiled across the width;
    // null (logged) without the sheet.
    static pf::Sprite* createSky();

private:
    EventLayer* m_layer = nullptr;
    pf::Sprite* m_sky = nullptr;
    EventLayerType m_type = 0;
    EventFrom m_from = 0;
};
