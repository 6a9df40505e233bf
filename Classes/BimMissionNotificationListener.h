#pragma once
// Turns game events into the mission counters. For now, with no missions,
// it only releases the run's countdown when a run starts, as it does when
// no pre-run banner is shown.

#include "pf/base/Ref.h"

class BimMissionNotificationListener : public pf::Ref {
public:
    static BimMissionNotificationListener* create();
    ~BimMissionNotificationListener() override;

    bool init();

private:
    void runStartBegins(pf::Ref* object);
};
