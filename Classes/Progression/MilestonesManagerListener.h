#pragma once
// Told when the runner reaches a milestone's stop sign and when it passes the
// milestone itself; the sign may be none.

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
