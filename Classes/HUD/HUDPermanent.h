#pragma once
// The HUD that stays for the whole run, over the vehicle HUDs: for now the
// milestone gauge.

#include "HUD/HUD.h"
#include "HUD/MilestoneJauge.h"

class HUDPermanent : public HUD, public MilestoneJauge::Delegate {
public:
    static constexpr const char* kSheet = "HUD_permanent.plist";

    static HUDPermanent* create();

    ~HUDPermanent() override;
    bool init() override;

    void start() override {}
    void stop() override {}

    // True when there was a gauge to take away.
    bool MilestoneJauge_noMoreMilestones() override;

    MilestoneJauge* getMilestoneGauge() const { return milestoneGauge; }

private:
    MilestoneJauge* milestoneGauge = nullptr;
};
