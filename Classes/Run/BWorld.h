#pragma once
// The world of one run of the game: it places Bim and the chasing truck, and
// each fixed tick advances the skeletal clock before the engine's own tick
// and checks the distance milestones after it.

#include "core/World.h"

class GameLayer;

class BWorld : public vantelo_mzk::World {
public:
    static BWorld* create();
    BWorld() = default;

    void update(float dt) override;
    void placePlayer() override;

    // The layer that built the run; not owned.
    GameLayer* getGame() const { return m_game; }
    void setGame(GameLayer* game) { m_game = game; }

private:
    GameLayer* m_game = nullptr;
};
