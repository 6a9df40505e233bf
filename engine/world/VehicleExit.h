#pragma once
// Steps shared by the three vehicle exits: the tutorial hint of a vehicle
// not yet learnt, and the explosion of a vehicle that was destroyed rather
// than timed out.

namespace vantelo_mzk {

class VehicleExit {
public:
    // Posts the vehicles tutorial hint unless the game marks that vehicle's tutorial completed.
    static void postTutorialHint(int specialState);
    // Explodes the hero unless the vehicle's time ran out, then clears the end-by-time flag.
    static void crashCheck();
};

} // namespace vantelo_mzk
