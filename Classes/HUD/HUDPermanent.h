#pragma once
// The HUD that stays for the whole run, over the vehicle HUDs: for now the
// milestone gauge and the gauge counting down a timed vehicle or item period.

#include "HUD/HUD.h"
#include "HUD/MilestoneJauge.h"
#include "player/PlayerJaugeDelegate.h"

namespace pf {
class LabelBMFont;
class ProgressTimer;
class Sprite;
} // namespace pf

class HUDPermanent : public HUD, public vantelo_mzk::PlayerJaugeDelegate, public MilestoneJauge::Delegate {
public:
    static constexpr const char* kSheet = "HUD_permanent.plist";

    static HUDPermanent* create();

    ~HUDPermanent() override;
    bool init() override;

    void start() override;
    void stop() override;

    // True when there was a gauge to take away.
    bool MilestoneJauge_noMoreMilestones() override;

    void startJauge(float seconds) override;
    void updateJauge(float secondsLeft) override;
    void stopJauge() override;

    MilestoneJauge* getMilestoneGauge() const { return milestoneGauge; }
    pf::Sprite* getTimerGauge() const { return timerGauge; }
    pf::ProgressTimer* getTimerRing() const { return timerRing; }
    pf::LabelBMFont* getTimerLabel() const { return timerLabel; }

private:
    pf::Point timerPlace() const;

    MilestoneJauge* milestoneGauge = nullptr;
    float timerTotal = 0.0f;
    pf::Sprite* timerGauge = nullptr;
    pf::ProgressTimer* timerRing = nullptr;
    pf::LabelBMFont* timerLabel = nullptr;
    int timerSecondsShown = 0;
};
