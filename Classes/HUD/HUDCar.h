#pragma once
// The car's HUD. For now: the rolling sound and the first car jump once the
// road is under the car. Drawing comes with the HUD's screens.

#include "HUD/HUD.h"

class HUDCar : public HUD {
public:
    static HUDCar* create();
    ~HUDCar() override;

    void start() override;
    // Safe to call twice.
    void stop() override;

private:
    void transitionToCarRoadAppeared(pf::Ref* object);

    bool m_started = false;
};
