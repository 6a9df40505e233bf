#pragma once
// The HUD that stays for the whole run (pause button, milestone gauge).
// Draws nothing yet.

#include "HUD/HUD.h"

class HUDPermanent : public HUD {
public:
    static HUDPermanent* create();

    void start() override {}
    void stop() override {}
};
