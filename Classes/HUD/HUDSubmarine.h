#pragma once
// The submarine's HUD. For now the water line the submarine transitions wait
// for: it rises and sinks in one second, the submarine's ceiling following
// it, and each move ends with its finish notice. Drawing comes with the
// HUD's screens.

#include "HUD/HUD.h"

class HUDSubmarine : public HUD {
public:
    static constexpr float kWaterLineSeconds = 1.0f;

    static HUDSubmarine* create();
    ~HUDSubmarine() override;

    void start() override;
    void stop() override;
    void update(float dt) override;

    // The line's height in points; below the screen at rest.
    float getWaterLine() const { return m_waterLine; }
    bool isWaterLineMoving() const { return m_moving; }

private:
    void transitionToSubmarineStart(pf::Ref* object);
    void transitionFromSubmarineStart(pf::Ref* object);
    void moveWaterLine(float to, const char* finished);

    float m_waterLine = 0.0f;
    float m_from = 0.0f;
    float m_to = 0.0f;
    float m_elapsed = 0.0f;
    bool m_moving = false;
    const char* m_finished = nullptr;
};
