#pragma once
// Bird: starts flying left when it reaches the screen, and reports a dodge
// when the player jumped near it and passed it without being hit.

#include "components/DodgeMonitorComponent.h"

#include "pf/base/Geometry.h"

namespace pf {
class RepeatForever;
}

namespace vantelo_mzk {

class BirdMonitorComponent : public DodgeMonitorComponent {
public:
    BirdMonitorComponent(Object* owner, pf::Dictionary* properties);
    ~BirdMonitorComponent() override;

protected:
    bool startWhenReached(Object* object, Player* player, const Edges& edges) override;

private:
    void buildFlight(const pf::Point& delta);

    // Built with the bird, so taking off in the middle of a run allocates nothing.
    pf::RepeatForever* m_flight = nullptr;
    pf::Point m_flightDelta;
};

} // namespace vantelo_mzk
