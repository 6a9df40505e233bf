#pragma once
// Base of every layer drawn over the run: inert until started, and lets go
// of all it observes and schedules when stopped.

#include "pf/scene/Layer.h"

class HUD : public pf::Layer {
public:
    virtual void start() = 0;
    virtual void stop() = 0;
};
