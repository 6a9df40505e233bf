#pragma once
// Listener of the tutorial: told when a step starts or is passed, when the
// coin count of a coin phase changes and when the on-screen instruction goes.

#include "core/GameManager.h"

class FtuManagerDelegate {
public:
    virtual void stepValidated(vantelo_mzk::GameManager::FtuState /*step*/) {}
    virtual void stepStart(vantelo_mzk::GameManager::FtuState /*step*/) {}
    virtual void updateCoinStepJump(int /*coins*/) {}
    virtual void stopdisplayInstructionFTU() {}

protected:
    ~FtuManagerDelegate() = default;
};
