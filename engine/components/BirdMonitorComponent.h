#pragma once
// Bird: starts flying left when it reaches the screen, and reports a dodge
// when the player jumped near it and passed it without being hit.

#include "components/DodgeMonitorComponent.h"

namespace vantelo_mzk {

class BirdMonitorComponent : public DodgeMonitorComponent {
public:
    BirdMonitorComponent(Object* owner, pf::Dictionary* properties);

protected:
    bool startWhenReached(Object* object, Player* player, const Edges& edges) override;
};

} // namespace vantelo_mzk
