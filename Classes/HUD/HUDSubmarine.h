#pragma once
// The submarine's HUD: the animated water line with the tinted water under
// it, and the bubbles. The line rises and sinks in one second with the
// submarine's ceiling following it; each move ends with the finish notice
// the submarine transitions wait for.

#include "HUD/HUD.h"

namespace pf {
class LayerColor;
class ParticleSystem;
class Sprite;
} // namespace pf

class HUDSubmarine : public HUD {
public:
    static constexpr float kWaterLineSeconds = 1.0f;
    static constexpr const char* kSheet = "HUD_item_submarine.plist";

    static HUDSubmarine* create();
    ~HUDSubmarine() override;
    bool init() override;

    void start() override;
    void stop() override;
    void update(float dt) override;

    void transitionToSubmarineStartEnd();
    void transitionFromSubmarineStartEnd();

    // The wave's height in points; below the screen at rest.
    float getWaterLine() const;
    bool isWaterLineMoving() const { return waterLineMoving != 0; }
    pf::Sprite* getWaveSprite() const { return waveSprite; }
    pf::LayerColor* getWaterLayer() const { return waterLayer; }
    pf::ParticleSystem* getBubbleSystem() const { return bubbleSystem; }

private:
    void transitionToSubmarineStart(pf::Ref* object);
    void transitionFromSubmarineStart(pf::Ref* object);
    void moveWave(float y, pf::SEL_CallFunc finished);
    void followWave();
    float restingLine() const;

    pf::Sprite* waveSprite = nullptr;
    pf::LayerColor* waterLayer = nullptr;
    pf::ParticleSystem* bubbleSystem = nullptr;
    int waterLineMoving = 0;
    float restingY = 0.0f;
};
