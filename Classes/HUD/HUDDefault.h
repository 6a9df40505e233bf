#pragma once
// The on-foot HUD. For now the run's start: on the countdown notice it
// counts 3-2-1-GO, one a second; at GO it lets the truck chase from behind
// the hero, turns the game's touches on, enables the run's banners and
// starts the run. Drawing comes with the HUD's screens.

#include "HUD/HUD.h"

namespace pf {
class SpriteBatchNode;
}

class HUDDefault : public HUD {
public:
    static const char* const kHUDDefaultStartCountDownNotification;
    // Blocks behind the hero where the truck starts its chase.
    static constexpr float kTruckStartBlocks = 36.0f;

    static HUDDefault* create();
    ~HUDDefault() override;

    void start() override;
    void stop() override;
    void update(float dt) override;

    // The batch of the sausage gauge; none is drawn yet.
    pf::SpriteBatchNode* getHudBatchNodeSausage() const { return nullptr; }
    // A sausage bought during the run; the gauge comes with its drawing.
    void updateWithBuyInGame() {}

    // 3, 2 or 1 while counting down, 0 otherwise.
    int getCountdownNumber() const;
    bool hasSaidGo() const { return m_saidGo; }

private:
    void showChrono(pf::Ref* object);
    void go();

    bool m_started = false;
    float m_countdownLeft = 0.0f;
    // Seconds until the countdown's end notice, after GO; negative when none.
    float m_tailLeft = -1.0f;
    bool m_saidGo = false;
};
