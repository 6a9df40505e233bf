#pragma once
// The tutorial's overlay for one step. An empty layer until the tutorial
// has steps.

#include "FtuManagerDelegate.h"
#include "pf/scene/Layer.h"

class HUDFtu : public pf::Layer, public FtuManagerDelegate {
public:
    static HUDFtu* create(vantelo_mzk::GameManager::FtuState step);

    vantelo_mzk::GameManager::FtuState getStep() const { return m_step; }

private:
    vantelo_mzk::GameManager::FtuState m_step = 0;
};
