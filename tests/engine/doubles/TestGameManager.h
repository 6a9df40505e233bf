#pragma once
// The game layer's game state, as the engine sees it: a subclass installed
// as the shared instance, torn down with the other singletons.

#include "core/GameManager.h"

namespace enginetest {

class TestGameManager : public vantelo_mzk::GameManager {
public:
    // Creates and installs the instance (scale 1, design resolution 480 x 320).
    static TestGameManager* install();

    void update(float dt) override;
    int updates = 0;

    using GameManager::setPlacement;

protected:
    // Installs `game` (design resolution 480 x 320) as the shared instance.
    static void installShared(TestGameManager* game);
};

} // namespace enginetest
