#pragma once
// The game's truck: the engine's chasing truck with the game's run flags
// (the tutorial run holds it still until its run flag is set).

#include "core/Truck.h"

class BTruck : public vantelo_mzk::Truck {
public:
    static BTruck* create();

    virtual bool getCanRunTruckStepOne() const { return m_canRunTruckStepOne; }
    virtual void setCanRunTruckStepOne(bool value) { m_canRunTruckStepOne = value; }
    virtual bool getFollowPlayer() const { return m_followPlayer; }
    virtual void setFollowPlayer(bool value) { m_followPlayer = value; }
    virtual bool getCanRunFTU() const { return m_canRunFTU; }
    virtual void setCanRunFTU(bool value) { m_canRunFTU = value; }

private:
    bool m_canRunTruckStepOne = false;
    bool m_followPlayer = false;
    bool m_canRunFTU = true;
};
