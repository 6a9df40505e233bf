#pragma once
// Told when the hero reaches a milestone's stop sign and when he passes its
// milestone sign; the sign may be null (not built).

class Milestone;

namespace vantelo_mzk {
class Object;
}

class MilestonesManagerListener {
public:
    virtual void milestonesManagerStopPassCallback(Milestone* /*milestone*/, vantelo_mzk::Object* /*stopSign*/) {}
    virtual void milestonesManagerMilestonePassCallback(Milestone* /*milestone*/,
                                                        vantelo_mzk::Object* /*milestoneSign*/)
    {
    }

protected:
    ~MilestonesManagerListener() = default;
};
