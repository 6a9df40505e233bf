#pragma once
// Bim, the runner of every run: the engine's player with the game's body,
// clips, costumes, vehicles, timed items and mushroom runs.

#include "BGameManager.h"
#include "player/Player.h"
#include "skeletal/events/EventDispatcher.h"

class BPlayer : public vantelo_mzk::Player, public skeletal::EventDispatcher, public BGameManager::BListener {
public:
    // Until the body's clips exist, the ends of the fear and angel clips come after these times.
    static constexpr float kFearDuration = 1.0f;
    static constexpr float kAngelDuration = 1.5f;

    // The body is built here: the world does not call initialize() again.
    static BPlayer* create();
    BPlayer();
    ~BPlayer() override;

    void buildPlayerAnim() override;
    void die() override;
    void fear() override;

private:
    void fearEnded(float dt);
    void angelRisen(float dt);
};
