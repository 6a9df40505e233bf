#pragma once
// The game layer's world: its placePlayer puts a player on layer 4 and hands
// the world a truck, as the game's world does.

#include "core/World.h"

namespace vantelo_mzk {
class Player;
class Truck;
} // namespace vantelo_mzk

namespace enginetest {

class TestWorld : public vantelo_mzk::World {
public:
    // Not autoreleased: the caller (usually the game state) owns it.
    static TestWorld* createUnplaced();

    void placePlayer() override;

    // The player and truck that placePlayer uses; created there when unset.
    vantelo_mzk::Player* nextPlayer = nullptr;
    vantelo_mzk::Truck* nextTruck = nullptr;
};

} // namespace enginetest
