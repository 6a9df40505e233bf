#pragma once
// Hedgehog: stops walking and rolls up when the player comes near, and
// reports a dodge when the player jumped near it and passed it unhurt.

#include "components/DodgeMonitorComponent.h"

namespace vantelo_mzk {

class HedgehogMonitorComponent : public DodgeMonitorComponent {
public:
    HedgehogMonitorComponent(Object* owner, pf::Dictionary* properties);

protected:
    bool startWhenReached(Object* object, Player* player, const Edges& edges) override;
};

} // namespace vantelo_mzk
